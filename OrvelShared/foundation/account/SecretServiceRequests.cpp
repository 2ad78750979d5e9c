// The entry points of the Secret Service module; see SecretServiceModule.h.
#include "OrvelShared/foundation/account/SecretServiceModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace {

// Runs a request on the calling thread for at most the time limit. One still
// waiting then is left to finish on its own: the library keeps a pointer to
// it, so it deletes itself when it ends, and the job is taken from the caller.
template<class Job>
QKeychain::Error run(std::unique_ptr<Job>& job, const QString& key, qint64 timeLimitMs)
{
    if (!QCoreApplication::instance())
        return QKeychain::NoBackendAvailable;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(std::chrono::milliseconds(timeLimitMs), &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->setKey(key);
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

extern "C" __attribute__((visibility("default"))) bool orvelReadSecret(const QString& service, const QString& key,
                                                                       qint64 timeLimitMs, QString* secret)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    if (run(job, key, timeLimitMs) != QKeychain::NoError)
        return false;
    *secret = job->textData();
    return !secret->isEmpty();
}

extern "C" __attribute__((visibility("default"))) bool orvelWriteSecret(const QString& service, const QString& key,
                                                                        const QString& secret, qint64 timeLimitMs)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setTextData(secret);
    return run(job, key, timeLimitMs) == QKeychain::NoError;
}

extern "C" __attribute__((visibility("default"))) bool orvelDeleteSecret(const QString& service, const QString& key,
                                                                         qint64 timeLimitMs)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    return run(job, key, timeLimitMs) == QKeychain::NoError;
}
