#include "OrvelShared/foundation/account/AccountKeyVault.h"

#include "OrvelShared/foundation/account/AccountKey.h"
#include "OrvelShared/foundation/account/SecretServiceModule.h"
#include "Platform/core/FileReplacement.h"
#include "Platform/core/StoreFile.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/modules/LoadableModule.h"

#include <QFile>

namespace orvel {

namespace {

const QString keychainService = QStringLiteral("orvel");
const QString keychainKey = QStringLiteral("access_token");
// Far more than any key: a larger file holds none. A key too long to send,
// which fits, is dropped as such.
constexpr qint64 kLargestKeyFile = 16 * 1024 * 1024;

// The Secret Service client keeps per-thread state, so every request goes
// through this one queue for the whole run.
SerialQueue& vaultQueue()
{
    static SerialQueue queue(QStringLiteral("com.orvel.accountKeyQueue"));
    return queue;
}

// Without the module, whose entry points then warn once in the log, the key
// lives in the fallback file alone.
LoadableModule& secretService()
{
    static LoadableModule& module = LoadableModule::lasting(QString::fromLatin1(SecretServiceModule::fileName));
    return module;
}

} // namespace

AccountKeyVault::AccountKeyVault(QString fallbackFilePath, std::shared_ptr<LogService> log,
                                 std::chrono::milliseconds secretServiceTimeLimit)
    : m_fallbackFilePath(std::move(fallbackFilePath))
    , m_log(std::move(log))
    , m_secretServiceTimeLimit(secretServiceTimeLimit)
{
}

void AccountKeyVault::load(std::function<void(std::optional<QString>)> loaded) const
{
    vaultQueue().async([self = shared_from_this(), loaded = std::move(loaded)] { loaded(self->loadOnQueue()); });
}

void AccountKeyVault::save(const std::optional<QString>& key)
{
    vaultQueue().async([self = shared_from_this(), key] {
        if (key)
            self->saveOnQueue(*key);
        else
            self->removeOnQueue();
    });
}

void AccountKeyVault::synchronize() const
{
    vaultQueue().sync([] {});
}

std::optional<QString> AccountKeyVault::loadOnQueue() const
{
    if (std::optional<QString> key = acceptable(readFallbackFile(), QStringLiteral("file"), [this] { QFile::remove(m_fallbackFilePath); }))
        return key;
    auto* read = secretService().functionOrWarnOnce<SecretServiceModule::ReadSecret>(SecretServiceModule::readSecret);
    QString key;
    if (!read || !read(keychainService, keychainKey, m_secretServiceTimeLimit.count(), &key))
        return std::nullopt;
    return acceptable(key, QStringLiteral("keyring"), [this] {
        if (auto* remove = secretService().functionOrWarnOnce<SecretServiceModule::DeleteSecret>(SecretServiceModule::deleteSecret))
            remove(keychainService, keychainKey, m_secretServiceTimeLimit.count());
    });
}

std::optional<QString> AccountKeyVault::acceptable(std::optional<QString> key, const QString& source,
                                                   const std::function<void()>& drop) const
{
    if (!key || AccountKey::isAcceptable(*key))
        return key;
    // The key itself is never told: only what is wrong with it.
    m_log->error(ErrorValue(QStringLiteral("The account key in the %1 was dropped: a key has up to %2 visible ASCII "
                                           "characters, this one has %3 characters")
                                .arg(source)
                                .arg(AccountKey::maximumLength)
                                .arg(key->size())),
                 {}, true, false);
    drop();
    return std::nullopt;
}

void AccountKeyVault::saveOnQueue(const QString& key)
{
    auto* write = secretService().functionOrWarnOnce<SecretServiceModule::WriteSecret>(SecretServiceModule::writeSecret);
    if (write && write(keychainService, keychainKey, key, m_secretServiceTimeLimit.count())) {
        QFile::remove(m_fallbackFilePath);
        return;
    }
    reportFallback();
    if (!writeFallbackFile(key))
        m_log->error(ErrorValue(QStringLiteral("The account key could not be saved to %1").arg(m_fallbackFilePath)), {},
                     true, false);
}

void AccountKeyVault::removeOnQueue()
{
    QFile::remove(m_fallbackFilePath);
    if (auto* remove = secretService().functionOrWarnOnce<SecretServiceModule::DeleteSecret>(
            SecretServiceModule::deleteSecret))
        remove(keychainService, keychainKey, m_secretServiceTimeLimit.count());
}

std::optional<QString> AccountKeyVault::readFallbackFile() const
{
    const StoreFileReading file = readStoreFile(m_fallbackFilePath, kLargestKeyFile);
    if (file.failure) {
        // Left as it is: it may be the user's own doing, and no key is read from it.
        m_log->error(ErrorValue(QStringLiteral("The account key file %1 cannot be read (%2); it is left unchanged")
                                    .arg(m_fallbackFilePath, *file.failure)),
                     {}, true, false);
        return std::nullopt;
    }
    const QString key = QString::fromUtf8(file.content);
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

bool AccountKeyVault::writeFallbackFile(const QString& key)
{
    // Made readable by the user alone before the key is written.
    return bool(replaceFileContents(m_fallbackFilePath, key.toUtf8()));
}

void AccountKeyVault::reportFallback()
{
    if (m_fallbackReported)
        return;
    m_fallbackReported = true;
    m_log->info(QStringLiteral("No Secret Service answers: the account key is kept in %1, readable only by you")
                    .arg(m_fallbackFilePath),
                true, {});
}

} // namespace orvel
