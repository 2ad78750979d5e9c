#include "OrvelShared/foundation/account/AccountKeyVault.h"

#include "Platform/core/PrivateFolder.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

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

// Runs a Secret Service request on the calling thread for at most the time
// limit. One still waiting then is left to finish on its own: the library
// keeps a pointer to it, so it deletes itself when it ends, and the job is
// taken from the caller.
template<class Job>
QKeychain::Error run(std::unique_ptr<Job>& job, std::chrono::milliseconds timeLimit)
{
    if (!QCoreApplication::instance())
        return QKeychain::NoBackendAvailable;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeLimit, &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->setKey(keychainKey);
    job->start();
    if (!finished)
        loop.exec();
    if (finished)
        return job->error();
    job->setAutoDelete(true);
    job.release();
    return QKeychain::OtherError;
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
    if (std::optional<QString> key = readFallbackFile())
        return key;
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(keychainService);
    if (run(job, m_secretServiceTimeLimit) != QKeychain::NoError)
        return std::nullopt;
    const QString key = job->textData();
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

void AccountKeyVault::saveOnQueue(const QString& key)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(keychainService);
    job->setTextData(key);
    if (run(job, m_secretServiceTimeLimit) == QKeychain::NoError) {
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
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(keychainService);
    run(job, m_secretServiceTimeLimit);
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
    if (!PrivateFolder::make(QFileInfo(m_fallbackFilePath).absolutePath()))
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
