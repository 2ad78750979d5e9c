#include "OrvelShared/foundation/account/AccountKeyVault.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <qt6keychain/keychain.h>

namespace orvel {

namespace {

const QString keychainService = QStringLiteral("orvel");
const QString keychainKey = QStringLiteral("access_token");

// The Secret Service client keeps per-thread state, so every request goes
// through this one queue for the whole run.
SerialQueue& vaultQueue()
{
    static SerialQueue queue(QStringLiteral("com.orvel.accountKeyQueue"));
    return queue;
}

// Runs a Secret Service request to its end on the calling thread.
template<class Job>
QKeychain::Error run(Job& job)
{
    if (!QCoreApplication::instance())
        return QKeychain::NoBackendAvailable;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.setAutoDelete(false);
    job.setKey(keychainKey);
    job.start();
    if (!finished)
        loop.exec();
    return job.error();
}

} // namespace

AccountKeyVault::AccountKeyVault(QString fallbackFilePath, std::shared_ptr<LogService> log)
    : m_fallbackFilePath(std::move(fallbackFilePath)), m_log(std::move(log))
{
}

std::optional<QString> AccountKeyVault::load() const
{
    return vaultQueue().sync([this] { return loadOnQueue(); });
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
    if (std::optional<QString> key = readFallbackFile())
        return key;
    QKeychain::ReadPasswordJob job(keychainService);
    if (run(job) != QKeychain::NoError)
        return std::nullopt;
    const QString key = job.textData();
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

void AccountKeyVault::saveOnQueue(const QString& key)
{
    QKeychain::WritePasswordJob job(keychainService);
    job.setTextData(key);
    if (run(job) == QKeychain::NoError) {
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
    QKeychain::DeletePasswordJob job(keychainService);
    run(job);
}

std::optional<QString> AccountKeyVault::readFallbackFile() const
{
    QFile file(m_fallbackFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString key = QString::fromUtf8(file.readAll());
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

bool AccountKeyVault::writeFallbackFile(const QString& key)
{
    if (!QDir().mkpath(QFileInfo(m_fallbackFilePath).absolutePath()))
        return false;
    QSaveFile file(m_fallbackFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the key is written, so it is never readable by others.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(key.toUtf8());
    return file.commit();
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
