/*
 * Gives the cloud tests in-memory recorders for the account, the log and upload events, and a
 * fixture that joins them to a loopback server. SetUp fills the shared service container, so code
 * that looks up its services there meets these ones, and TearDown empties it again. The recorders
 * may be written on one thread and read on another, so their lists are reached under a mutex and
 * handed out as copies. serveUploads scripts the server's half of an upload, and protocol turns
 * the requests it received into short lines to compare.
 */
#include "OrvelShared/cloud/tests/CloudTestSupport.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orvel::testing {

QByteArray pngBytes(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}

std::optional<QString> KeyOnlyAccountStore::authToken() const
{
    const std::lock_guard lock(m_mutex);
    return m_key;
}

void KeyOnlyAccountStore::login(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    m_key = key;
}

void KeyOnlyAccountStore::logout()
{
    const std::lock_guard lock(m_mutex);
    m_key.reset();
}

QStringList DebugLines::lines() const
{
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

void DebugLines::setObserver(std::function<void(const QString&)> observer)
{
    const std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void DebugLines::append(const QString& line)
{
    // The observer is copied under the lock and called after it is released. An observer may
    // therefore call lines() or setObserver() itself, which would deadlock on this non-recursive
    // mutex if it were still held.
    std::function<void(const QString&)> observer;
    {
        const std::lock_guard lock(m_mutex);
        m_lines.append(line);
        observer = m_observer;
    }
    if (observer)
        observer(line);
}

void UploadEvents::uploadTaskDidUpdateProgress(UploadTask&, double progress)
{
    const std::lock_guard lock(m_mutex);
    m_progress.append(progress);
    // The value and its marker are stored under one lock, so the two lists agree on how many
    // progress reports came.
    m_events.append(QStringLiteral("progress"));
}

void UploadEvents::uploadTaskDidFail(UploadTask&, qint64 fileSize, const CloudError& error, qint64)
{
    {
        // The inner block has to end before append, which takes the same mutex. The error is
        // stored first, so a test that sees ended() turn true finds error() already set.
        const std::lock_guard lock(m_mutex);
        m_error = error;
    }
    append(QStringLiteral("failed %1: %2").arg(fileSize).arg(localizedDescription(error)));
}

QStringList UploadEvents::outcomes() const
{
    const std::lock_guard lock(m_mutex);
    QStringList outcomes = m_events;
    outcomes.removeAll(QStringLiteral("progress"));
    return outcomes;
}

QList<double> UploadEvents::progress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

std::optional<CloudError> UploadEvents::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

bool UploadEvents::ended() const
{
    const QStringList events = outcomes();
    // Progress lines are gone by now, so "started", "progress" gives false, as does no event at
    // all, while "started", "cancelled" gives true.
    return std::any_of(events.begin(), events.end(), [](const QString& event) { return event != QLatin1String("started"); });
}

void UploadEvents::append(const QString& event)
{
    const std::lock_guard lock(m_mutex);
    m_events.append(event);
}

void CloudTest::SetUp()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.removeAll();
    container.registerInstance<LogService>(QStringLiteral("logService"), log);
    container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), accountStore);
    // Captured by value below, so the service factories hold no reference to this fixture.
    const QString baseURL = server.baseURL();
    container.registerService<APIService>(QStringLiteral("apiService"), [baseURL] { return std::make_shared<APIManager>(baseURL); });
    container.registerService<APISettingsService>(QStringLiteral("apiSettingsService"),
                                                  [baseURL] { return std::make_shared<APISettings>(baseURL); });
    container.registerType<ShareURLHelperService, ShareURLHelper>(QStringLiteral("shareURLHelperService"));
    accountStore->login(QStringLiteral("K"));
}

void CloudTest::serveUploads(Special special)
{
    const QString baseURL = server.baseURL();
    server.answerWith([baseURL, special](const Request& request) {
        // A special answer takes precedence; a nullopt from it falls through to the normal
        // protocol.
        if (special) {
            if (std::optional<Answer> answer = special(request))
                return *answer;
        }
        if (request.path == "/api/v1/upload/start") {
            const QString key = keyOf(request);
            const QJsonObject body{{QStringLiteral("key"), key}, {QStringLiteral("signed_put"), baseURL + QStringLiteral("/put/") + key}};
            return Answer{200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
        }
        return Answer{200, request.method == "PUT" ? QByteArray() : QByteArray("{}")};
    });
}

QString CloudTest::keyOf(const Request& request)
{
    // Qt's JSON calls fall back to empty values, so a body that is no JSON object, or has no
    // string under "key", gives an empty string.
    return QJsonDocument::fromJson(request.body).object().value(QLatin1String("key")).toString();
}

QStringList CloudTest::protocol() const
{
    QStringList lines;
    for (const Request& request : server.requests()) {
        // A PUT carries the file's bytes, not JSON, so its key is read from the address:
        // "/put/a.png" becomes "PUT a.png". A POST to "/api/v1/upload/start" with the key a.png in
        // its body becomes "POST start a.png".
        if (request.method == "PUT")
            lines.append(QStringLiteral("PUT ") + QString::fromUtf8(request.path).section(QLatin1Char('/'), -1));
        else
            lines.append(QString::fromLatin1(request.method + ' ' + request.path.split('/').last() + ' ') + keyOf(request));
    }
    return lines;
}

QUrl CloudTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed as it goes out of scope, so the bytes are flushed by the time the caller
    // has the URL.
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

QString CloudTest::md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void CloudTest::TearDown()
{
    ServiceContainer::shared().removeAll();
}

bool CloudTest::waitFor(const std::function<bool()>& condition)
{
    return processEventsUntil(condition, std::chrono::seconds(10));
}

} // namespace orvel::testing
