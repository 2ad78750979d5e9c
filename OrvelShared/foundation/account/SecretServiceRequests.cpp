// The entry points of the Secret Service module; see SecretServiceModule.h.
#include "OrvelShared/foundation/account/SecretServiceModule.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <dlfcn.h>

namespace {

// Runs a request on the calling thread until the deadline; true when it
// finished. One still waiting then is left to finish on its own: the library
// keeps a pointer to it, so it deletes itself when it ends, and the job is
// taken from the caller.
template<class Job>
bool run(std::unique_ptr<Job>& job, const QString& key, const QDeadlineTimer& deadline)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(std::chrono::milliseconds(deadline.remainingTime()), &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    if (!finished)
        loop.exec();
    if (finished)
        return true;
    job->setAutoDelete(true);
    job.release();
    return false;
}

// The keyring library (libsecret, which QtKeychain loads by itself) keeps the
// service object it made first, with the session it opened on the keyring
// daemon, for the process's life. When that daemon ends (its keyring session
// is logged out, it crashes and D-Bus starts a new one), every later request
// fails on the gone daemon's session. Dropping the kept object makes the next
// request open a new one. Nothing when the library was never loaded.
void forgetKeptSecretService()
{
    void* library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    if (auto* disconnect = reinterpret_cast<void (*)()>(::dlsym(library, "secret_service_disconnect")))
        disconnect();
    ::dlclose(library);
}

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// Whether a Secret Service runs on the session bus, or D-Bus would start one.
// Without one the keyring library is not asked at all: its answer is an
// OtherError, and the service object forgotten for the retry below is never
// freed. Each such object still asks every later Secret Service for its
// properties, so after some hundred requests the first keyring daemon to
// start would meet a flood of calls, and the bus, its limit of calls waiting
// for an answer reached, would refuse this process's own.
bool secretServiceIsOnTheBus()
{
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    return bus->isServiceRegistered(secretServiceName).value()
        || bus->activatableServiceNames().value().contains(secretServiceName);
}

// Runs the request made by makeJob within the time limit; the finished job,
// or none when no answer came in time or no Secret Service is there to ask.
// QtKeychain reports the failures of D-Bus and of the keyring library's kept
// state (a service that went, a session it no longer knows, a closed
// connection) as OtherError, unlike a missing entry or a refusal: after one,
// the request is made once more, on a new service, in the time that is left.
template<class Job>
std::unique_ptr<Job> request(const std::function<std::unique_ptr<Job>()>& makeJob, const QString& key,
                             qint64 timeLimitMs)
{
    if (!QCoreApplication::instance() || !secretServiceIsOnTheBus())
        return nullptr;
    const QDeadlineTimer deadline(timeLimitMs);
    std::unique_ptr<Job> job = makeJob();
    if (!run(job, key, deadline) || job->error() != QKeychain::OtherError)
        return job;
    forgetKeptSecretService();
    job = makeJob();
    run(job, key, deadline);
    return job;
}

bool succeeded(const QKeychain::Job* job)
{
    return job && job->error() == QKeychain::NoError;
}

// Whether the Secret Service has a default keyring to keep the key in. A
// write without one makes the service create it, behind a system prompt that
// grabs the keyboard and the pointer: the tray and the hot keys would be dead
// until someone chose a password for a keyring they never asked for. Such a
// desktop keeps the key in the fallback file instead. Asked on the calling
// thread, within the time limit.
bool hasDefaultKeyring(qint64 timeLimitMs)
{
    QDBusMessage readAlias = QDBusMessage::createMethodCall(secretServiceName,
                                                            QStringLiteral("/org/freedesktop/secrets"),
                                                            QStringLiteral("org.freedesktop.Secret.Service"),
                                                            QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(readAlias, QDBus::Block, int(std::max<qint64>(timeLimitMs, 1)));
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    const QString collection = answer.arguments().constFirst().value<QDBusObjectPath>().path();
    return !collection.isEmpty() && collection != QLatin1String("/");
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool orvelReadSecret(const QString& service, const QString& key,
                                                                       qint64 timeLimitMs, QString* secret)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job = request<QKeychain::ReadPasswordJob>(
        [&] { return std::make_unique<QKeychain::ReadPasswordJob>(service); }, key, timeLimitMs);
    if (!succeeded(job.get()))
        return false;
    *secret = job->textData();
    return !secret->isEmpty();
}

extern "C" __attribute__((visibility("default"))) bool orvelWriteSecret(const QString& service, const QString& key,
                                                                        const QString& secret, qint64 timeLimitMs)
{
    if (!hasDefaultKeyring(timeLimitMs))
        return false;
    std::unique_ptr<QKeychain::WritePasswordJob> job = request<QKeychain::WritePasswordJob>(
        [&] {
            auto made = std::make_unique<QKeychain::WritePasswordJob>(service);
            made->setTextData(secret);
            return made;
        },
        key, timeLimitMs);
    return succeeded(job.get());
}

extern "C" __attribute__((visibility("default"))) bool orvelDeleteSecret(const QString& service, const QString& key,
                                                                         qint64 timeLimitMs)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job = request<QKeychain::DeletePasswordJob>(
        [&] { return std::make_unique<QKeychain::DeletePasswordJob>(service); }, key, timeLimitMs);
    return succeeded(job.get());
}
