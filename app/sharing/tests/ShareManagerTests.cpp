// The share manager against a loopback cloud service: what the user gets
// (the link on the clipboard, the percentage on the status item, the
// notifications and alerts) and what the share states record.

#include "app/sharing/PasteboardHelper.h"
#include "app/sharing/ShareManager.h"
#include "app/sharing/ShareStatesManager.h"

#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingNotifications.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/UnwithdrawnUploads.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include "Platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace orvel {
namespace {

using testing::CloudTest;

// Keeps every text the status item was given; none is a cleared item.
class RecordingProgressDisplay final : public ProgressDisplay {
public:
    void showProgress(const std::optional<QString>& text) override { texts.append(text); }
    QList<std::optional<QString>> texts;
};

// Hears every state in order, as the capture store does.
class StateLog final : public ShareStatesDelegate {
public:
    void stateDidChange(const std::shared_ptr<ScreenCapture>&, ShareState state) override
    {
        std::lock_guard lock(m_mutex);
        m_states.append(rawValue(state));
    }
    void progressDidChange(const std::shared_ptr<ScreenCapture>&, qint64, double) override {}
    QStringList states() const
    {
        std::lock_guard lock(m_mutex);
        return m_states;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_states;
};

// The capture helper's titles; previews are never asked for here.
class TitlesOnly final : public AppScreenCaptureHelperService {
public:
    QString fileName(const QString& title, const QString& ext) const override { return title + QLatin1Char('.') + ext; }
    QString localizedTitle(const ScreenCapture&) const override { return QStringLiteral("screenshot"); }
    std::optional<CaptureModeType> captureType(const QUrl&) const override { return std::nullopt; }
    QScreen* primaryScreen() const override { return nullptr; }
    QScreen* screen(const QPoint&) const override { return nullptr; }
    void previewImage(const QUrl&, const QUrl&, PreviewCompletion completion) const override { completion(std::nullopt); }
};

// Counts the calls that reach what the user sees off the main thread.
struct OffMainCalls {
    void note()
    {
        if (!MainQueue::isMainThread())
            ++count;
    }
    std::atomic<int> count = 0;
};

// Keeps the links put on the clipboard, which other threads ask about.
class LinkClipboard final : public PasteboardHelperService {
public:
    explicit LinkClipboard(OffMainCalls& offMain) : m_offMain(offMain) {}
    void copy(const QImage&, std::function<void(bool)> completion) override { completion(false); }
    bool copy(const QList<QUrl>& urls) override
    {
        m_offMain.note();
        std::lock_guard lock(m_mutex);
        for (const QUrl& url : urls)
            m_links.insert(url.toString());
        return true;
    }
    bool holds(const QString& link) const
    {
        std::lock_guard lock(m_mutex);
        return m_links.contains(link);
    }

private:
    OffMainCalls& m_offMain;
    mutable std::mutex m_mutex;
    QSet<QString> m_links;
};

class NotingNotifications final : public UserNotificationsService {
public:
    explicit NotingNotifications(OffMainCalls& offMain) : m_offMain(offMain) {}
    void showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture>) override
    {
        m_offMain.note();
        kinds.append(type.kind());
    }
    QList<NotificationType::Kind> kinds;

private:
    OffMainCalls& m_offMain;
};

class NotingAlerts final : public AlertsPresenterService {
public:
    explicit NotingAlerts(OffMainCalls& offMain) : m_offMain(offMain) {}
    void showError(const ErrorValue& error) override { showError(error.description); }
    void showError(const QString& message) override
    {
        m_offMain.note();
        errors.append(message);
    }
    void showInformation(const QString&, const QString& message) override
    {
        m_offMain.note();
        errors.append(message);
    }
    void showAlert(const QString&, const std::optional<QString>&, const QString&, const QString&,
                   AlertAnswered answered) override
    {
        m_offMain.note();
        answered(AlertResponse::secondButton);
    }
    void showAlert(const DetailedAlert&, AlertAnswered answered) override
    {
        m_offMain.note();
        answered(AlertResponse::secondButton);
    }
    void showSheet(QWidget*, const QString&, const std::optional<QString>&, const QString&, const QString&,
                   AlertAnswered answered) override
    {
        m_offMain.note();
        answered(AlertResponse::secondButton);
    }
    QStringList errors;

private:
    OffMainCalls& m_offMain;
};

class NotingProgressDisplay final : public ProgressDisplay {
public:
    explicit NotingProgressDisplay(OffMainCalls& offMain) : m_offMain(offMain) {}
    void showProgress(const std::optional<QString>& text) override
    {
        m_offMain.note();
        last = text;
    }
    std::optional<QString> last;

private:
    OffMainCalls& m_offMain;
};

class ShareManagerTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        ServiceContainer& container = ServiceContainer::shared();
        container.registerType<DirectoriesService, DirectoriesManager>(QStringLiteral("directoriesService"));
        container.registerType<LocalFilesService, LocalFilesManager>(QStringLiteral("localFilesService"));
        container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
        container.registerType<AppScreenCaptureHelperService, TitlesOnly>(QStringLiteral("screenCaptureHelperService"));
        container.registerInstance<ProgressDisplay>(QStringLiteral("progressDisplay"), progress);
        container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), notifications);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
        states = std::make_shared<ShareStatesManager>(std::nullopt);
        manager = std::make_shared<ShareManager>();
        states->setDelegate(stateLog);
        manager->setShareStatesService(states);
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    // A PNG in the test's folder, set preparing as callers do.
    std::shared_ptr<ScreenCapture> preparedScreenshot(const QByteArray& bytes)
    {
        const auto screenshot = std::make_shared<Screenshot>(writeFile(QStringLiteral("shot.png"), bytes));
        states->setPreparingState(screenshot);
        return screenshot;
    }

    QString shareLink(const QByteArray& bytes) const { return server.baseURL() + QLatin1Char('/') + md5(bytes) + QStringLiteral(".png"); }

    // Whether the upload of every capture ended, done or failed.
    bool allEnded(const QList<std::shared_ptr<ScreenCapture>>& captures) const
    {
        return std::all_of(captures.begin(), captures.end(), [&](const auto& capture) {
            const ShareState state = states->state(*capture);
            return state == ShareState::uploaded || state == ShareState::error;
        });
    }

    QList<NotificationType::Kind> notificationKinds() const
    {
        QList<NotificationType::Kind> kinds;
        for (const auto& [type, file] : notifications->shown)
            kinds.append(type.kind());
        return kinds;
    }

    std::shared_ptr<RecordingProgressDisplay> progress = std::make_shared<RecordingProgressDisplay>();
    std::shared_ptr<testing::RecordingNotifications> notifications = std::make_shared<testing::RecordingNotifications>();
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<testing::RecordingAlerts> alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<StateLog> stateLog = std::make_shared<StateLog>();
    // Made once the services they use are registered.
    std::shared_ptr<ShareStatesManager> states;
    std::shared_ptr<ShareManager> manager;
};

TEST_F(ShareManagerTest, SharingAPngPutsItsLinkOnTheClipboardBeforeThePutAndEndsUploaded)
{
    const QByteArray bytes = testing::pngBytes(QSize(40, 30), Qt::red);
    QString clipboardAtPut;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.method == "PUT")
            clipboardAtPut = QGuiApplication::clipboard()->text();
        return std::nullopt;
    });
    const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);

    manager->share(screenshot);

    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::uploaded; })) << stateLog->states().join(' ').toStdString();
    // The state is set where the upload ended; the notification and the
    // record follow on the main thread.
    ASSERT_TRUE(waitFor([&] {
        return notificationKinds().contains(NotificationType::Kind::uploaded) && analytics->count(ActionType::uploadedItem) > 0;
    }));
    EXPECT_EQ(clipboardAtPut, shareLink(bytes));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shareLink(bytes));
    EXPECT_EQ(protocol(), QStringList({QStringLiteral("POST start ") + md5(bytes) + QStringLiteral(".png"),
                                       QStringLiteral("PUT ") + md5(bytes) + QStringLiteral(".png"),
                                       QStringLiteral("POST complete ") + md5(bytes) + QStringLiteral(".png")}));
    EXPECT_EQ(stateLog->states(), QStringList({QStringLiteral("preparingForUploading"), QStringLiteral("uploading"),
                                               QStringLiteral("uploaded")}));
    EXPECT_EQ(notificationKinds(), QList({NotificationType::Kind::uploadingScreenshot, NotificationType::Kind::uploaded}));
    ASSERT_EQ(analytics->count(ActionType::uploadedItem), 1);
    const QVariantMap tracked = testing::plainProperties(analytics->events.back().properties);
    EXPECT_EQ(tracked.value(QStringLiteral("itemSize")).toLongLong(), bytes.size());
    EXPECT_EQ(tracked.value(QStringLiteral("itemType")).toString(), screenshot->typeName());
    EXPECT_TRUE(tracked.contains(QStringLiteral("uploadDuration")));
    EXPECT_FALSE(tracked.contains(QStringLiteral("error")));
    // The percentage showed while the upload ran and is gone at the end.
    ASSERT_TRUE(waitFor([&] { return !progress->texts.isEmpty() && !progress->texts.back(); }));
    EXPECT_TRUE(progress->texts.contains(std::optional(QStringLiteral("0%"))));
    EXPECT_TRUE(alerts->errors.isEmpty());
}

TEST_F(ShareManagerTest, AFailureShowsTheServersMessagesInOneAlertAndRecordsError)
{
    serveUploads([](const Request& request) -> std::optional<Answer> {
        if (request.path == "/api/v1/upload/start")
            return Answer{400, R"({"errors":["a","<b>"]})"};
        return std::nullopt;
    });
    const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(testing::pngBytes(QSize(4, 4), Qt::blue));

    manager->share(screenshot);

    ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
    EXPECT_EQ(alerts->errors, QStringList({QStringLiteral("a\n<b>")}));
    EXPECT_EQ(states->state(*screenshot), ShareState::error);
    ASSERT_EQ(analytics->count(ActionType::uploadedItem), 1);
    EXPECT_EQ(testing::plainProperties(analytics->events.back().properties).value(QStringLiteral("error")).toString(),
              QStringLiteral("a\n<b>"));
    // The link announced as ready is taken back where it was announced.
    EXPECT_EQ(notificationKinds(), QList({NotificationType::Kind::uploadingScreenshot, NotificationType::Kind::errorUploading}));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(alerts->errors.size(), 1) << "one failure, one alert";
}

// A service that turns the file down says why in its own words, which the
// alert shows; the rest of its answer is for the log, never for the user.
TEST_F(ShareManagerTest, AFailedPutsAlertShowsTheServicesMessageAndTheLogKeepsItsAnswer)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString alert;
    };
    for (const Case& example : {
             Case{"message", R"({"message":"Storage is full","code":17})", QStringLiteral("Storage is full")},
             Case{"error object", R"({"error":{"code":17,"message":"Quota reached"}})", QStringLiteral("Quota reached")},
             Case{"no text for people", R"({"code":17,"details":{"bucket":"b1"}})", QStringLiteral("Bad response")},
             Case{"a page", "<html><body>Bad gateway</body></html>", QStringLiteral("Bad response")},
         }) {
        SCOPED_TRACE(example.name);
        alerts->errors.clear();
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.method == "PUT")
                return Answer{500, example.body};
            return std::nullopt;
        });
        const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(testing::pngBytes(QSize(4, 4), Qt::blue));

        manager->share(screenshot);

        ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
        EXPECT_EQ(alerts->errors, QStringList{example.alert});
        const QString logged = log->lines().join('\n');
        EXPECT_TRUE(logged.contains(QString::fromUtf8(example.body))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("status 500"))) << logged.toStdString();
    }
}

// After an upload that failed, a link on the clipboard would answer 404: it
// leaves the clipboard unless the user has copied something since, and the
// notification says it will not work.
TEST_F(ShareManagerTest, AFailedUploadTakesItsLinkBackFromTheClipboardUnlessReplaced)
{
    // A signed address whose server takes part of the body and drops the connection.
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost));
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&dropping] {
        QTcpSocket* socket = dropping.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (socket->readAll().size() > 0)
                socket->abort();
        });
    });
    struct Case {
        const char* name;
        bool closedMidBody;
        // Something the user copies while the upload runs.
        std::optional<QString> copiedMeanwhile;
    };
    for (const Case& example : {Case{"StartAnswered500", false, std::nullopt}, Case{"ConnectionClosedMidBody", true, std::nullopt},
                                Case{"UserCopiedMeanwhile", false, QStringLiteral("the user's own text")}}) {
        SCOPED_TRACE(example.name);
        const QByteArray bytes = example.name + testing::pngBytes(QSize(600, 400), Qt::green);
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.path != "/api/v1/upload/start")
                return std::nullopt;
            if (!example.closedMidBody)
                return Answer{500, R"({"errors":["down"]})"};
            const QString put = QStringLiteral("http://127.0.0.1:%1/put/%2").arg(dropping.serverPort()).arg(keyOf(request));
            return Answer{200, QJsonDocument(QJsonObject{{"key", keyOf(request)}, {"signed_put", put}}).toJson()};
        });
        notifications->shown.clear();
        const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);
        if (example.copiedMeanwhile)
            server.holdAnswers();
        manager->share(screenshot);
        if (example.copiedMeanwhile) {
            ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == shareLink(bytes); }));
            QGuiApplication::clipboard()->setText(*example.copiedMeanwhile);
            server.releaseAnswers();
        }

        ASSERT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::errorUploading); }));
        EXPECT_EQ(states->state(*screenshot), ShareState::error);
        const NotificationType failure = notifications->shown.last().first;
        EXPECT_EQ(failure.subtitle(), Strings::text(QStringLiteral("usernotificationsubtitle_errorUploadingLink")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), example.copiedMeanwhile.value_or(QString()))
            << "the dead link " << shareLink(bytes).toStdString() << " is not left to paste";
        if (example.closedMidBody)
            EXPECT_TRUE(waitFor([&] { return protocol().contains(QStringLiteral("POST delete ") + md5(bytes) + QStringLiteral(".png")); }))
                << "the upload the service started is deleted";
    }
}

TEST_F(ShareManagerTest, ACancelledUploadLeavesNoLinkBehind)
{
    server.readSlowly(16 * 1024, std::chrono::milliseconds(100));
    serveUploads();
    const QByteArray bytes(3 * 1024 * 1024, 'c');
    const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);
    manager->share(screenshot);
    // The PUT has begun: the service answered the start.
    ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == 2 && states->state(*screenshot) == ShareState::uploading; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shareLink(bytes));

    manager->cancelUpload(screenshot->fileURL());
    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::cancelled; }));
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return protocol().contains(QStringLiteral("POST delete ") + md5(bytes) + QStringLiteral(".png")); }));
    EXPECT_FALSE(notificationKinds().contains(NotificationType::Kind::errorUploading)) << "a cancel is no failure";
}

// A withdrawal that does not take the file back, the service refusing it
// with its own error list or leaving it unanswered, leaves a link that may
// still work: the user, told that the link will not work, hears that it may.
TEST_F(ShareManagerTest, AWithdrawalThatDidNotTakeTheFileBackIsTold)
{
    const testing::FreshHome home;
    struct Case {
        const char* name;
        Answer deleteAnswer;
    };
    const Case cases[] = {
        {"refused", Answer{400, R"({"errors":["The upload cannot be deleted now"]})"}},
        {"unanswered", Answer{503, {}}},
    };
    const QString mayStillWork = Strings::text(QStringLiteral("usernotificationsubtitle_uploadNotWithdrawn"));
    // The files of the notifications that say so.
    const auto toldMayStillWork = [&] {
        QList<QUrl> files;
        for (const auto& [type, file] : notifications->shown) {
            if (type.subtitle() == mayStillWork)
                files.append(file);
        }
        return files;
    };
    int round = 0;
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.path == "/api/v1/upload/complete")
                return Answer{500, R"({"errors":["Storage failed"]})"};
            if (request.path == "/api/v1/upload/delete")
                return example.deleteAnswer;
            return std::nullopt;
        });
        const QByteArray bytes = testing::pngBytes(QSize(4, 4 + round++), Qt::green);
        const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);
        const qsizetype toldBefore = toldMayStillWork().size();
        manager->share(screenshot);
        ASSERT_TRUE(waitFor([&] { return toldMayStillWork().size() == toldBefore + 1; }));
        EXPECT_TRUE(protocol().contains(QStringLiteral("POST delete ") + md5(bytes) + QStringLiteral(".png")));
        EXPECT_EQ(toldMayStillWork().constLast(), screenshot->fileURL());
        EXPECT_EQ(states->state(*screenshot), ShareState::error);
    }
}

// A name an earlier run could not withdraw is the name of any later upload
// of the same content: at a signed-in start it is withdrawn unless a
// capture's link leads to it now, and then it is dropped from the list.
TEST_F(ShareManagerTest, AStartWithdrawsWhatAnEarlierRunLeftButNoFileALinkLeadsTo)
{
    const testing::FreshHome home;
    serveUploads();
    const QByteArray bytes = testing::pngBytes(QSize(6, 6), Qt::red);
    const QString linked = md5(bytes) + QStringLiteral(".png");
    const std::optional<QString> listPath = UnwithdrawnUploads::internalFilePath();
    ASSERT_TRUE(listPath);
    {
        QFile list(*listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        const QString account = APIManager::accountFingerprint(QStringLiteral("K"));
        list.write(UnwithdrawnUploads::encode({{linked, account}, {QStringLiteral("left.png"), account}}));
    }
    const auto shared = std::make_shared<Screenshot>(writeFile(QStringLiteral("shared.png"), bytes));
    states->setState(ShareState::uploaded, shared);

    manager->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] {
        QFile list(*listPath);
        return protocol().contains(QStringLiteral("POST delete left.png")) && list.open(QIODevice::ReadOnly) && list.readAll() == "[]";
    }));
    EXPECT_FALSE(protocol().contains(QStringLiteral("POST delete ") + linked)) << "the link of " << qPrintable(shared->fileURL().toString());
}

// A start's retry whose delete the service carries out late holds back an
// upload of the same capture until the delete was answered, so the new file
// stays; what the retry could not take back is told, since no notification
// could show as the earlier run ended.
TEST_F(ShareManagerTest, AStartsRetryHoldsBackAnUploadOfTheSameCaptureAndTellsWhatItCouldNotTakeBack)
{
    const testing::FreshHome home;
    const QByteArray bytes = testing::pngBytes(QSize(7, 7), Qt::blue);
    const QString name = md5(bytes) + QStringLiteral(".png");
    constexpr std::chrono::milliseconds lateAnswer(1500);
    std::optional<std::chrono::steady_clock::time_point> deleteArrived;
    std::optional<std::chrono::steady_clock::time_point> startArrived;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path == "/api/v1/upload/delete" && keyOf(request) == name) {
            deleteArrived = std::chrono::steady_clock::now();
            return Answer{200, "{}", lateAnswer, {}};
        }
        if (request.path == "/api/v1/upload/delete")
            return Answer{400, R"({"errors":["Try later"]})", {}, {}};
        if (request.path == "/api/v1/upload/start")
            startArrived = std::chrono::steady_clock::now();
        return std::nullopt;
    });
    const std::optional<QString> listPath = UnwithdrawnUploads::internalFilePath();
    ASSERT_TRUE(listPath);
    {
        QFile list(*listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        const QString account = APIManager::accountFingerprint(QStringLiteral("K"));
        list.write(UnwithdrawnUploads::encode({{name, account}, {QStringLiteral("refused.png"), account}}));
    }

    manager->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return deleteArrived.has_value(); }));
    const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);
    manager->share(screenshot);
    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::uploaded; }));
    ASSERT_TRUE(startArrived);
    EXPECT_GE(*startArrived - *deleteArrived, lateAnswer) << "the upload started before the delete was answered";
    EXPECT_EQ(protocol().filter(name), (QStringList{"POST delete " + name, "POST start " + name, "PUT " + name, "POST complete " + name}));

    ASSERT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::uploadsLeftOnService); }));
    EXPECT_EQ(notificationKinds().count(NotificationType::Kind::uploadsLeftOnService), 1);
    for (const auto& [type, file] : notifications->shown) {
        if (type.kind() == NotificationType::Kind::uploadsLeftOnService)
            EXPECT_EQ(type.subtitle(), Strings::text(QStringLiteral("usernotificationsubtitle_uploadsLeftOnService_format")).arg(1))
                << "only refused.png is left";
    }
}

// A copied link's upload whose look at the service waits for a start's
// retry to delete that content shows as on its way up from the click, so a
// second click only copies; its button, or a sign-out, ends it, and nothing
// of it goes once the delete is answered.
TEST_F(ShareManagerTest, ACopiedLinksUploadWaitingForADeleteShowsAsPreparingAndItsButtonOrASignOutEndsIt)
{
    const testing::FreshHome home;
    // Long enough for both roads to run while the deletes are held.
    constexpr std::chrono::milliseconds lateAnswer(4000);
    std::optional<std::chrono::steady_clock::time_point> lastDeleteArrived;
    int deletesArrived = 0;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path == "/api/v1/upload/delete") {
            lastDeleteArrived = std::chrono::steady_clock::now();
            ++deletesArrived;
            return Answer{200, "{}", lateAnswer, {}};
        }
        if (request.method == "HEAD")
            return Answer{403, {}, {}, {}};
        return std::nullopt;
    });
    const struct {
        const char* road;
        QColor colour;
        std::function<void(ShareManager&, const ScreenCapture&)> end;
        // The program's end gets no later turn of the main queue: the state
        // is right as it returns, or a later start finds a failed upload.
        bool endsAtOnce;
    } roads[] = {
        {"its button", Qt::cyan, [](ShareManager& shares, const ScreenCapture& capture) { shares.cancelUpload(capture.fileURL()); }, false},
        {"a sign-out", Qt::magenta, [](ShareManager& shares, const ScreenCapture&) {
             bool signedOut = false;
             shares.endUploadsBeforeSignOut([&] { signedOut = true; });
             EXPECT_TRUE(waitFor([&] { return signedOut; }));
         }, false},
        {"the program's end", Qt::darkYellow, [](ShareManager& shares, const ScreenCapture&) { shares.endUploadsBeforeQuit(); }, true},
    };
    QStringList names;
    for (const auto& road : roads)
        names.append(md5(testing::pngBytes(QSize(9, 9), road.colour)) + QStringLiteral(".png"));
    const std::optional<QString> listPath = UnwithdrawnUploads::internalFilePath();
    ASSERT_TRUE(listPath);
    {
        QFile list(*listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        const QString account = APIManager::accountFingerprint(QStringLiteral("K"));
        list.write(UnwithdrawnUploads::encode({{names.at(0), account}, {names.at(1), account}, {names.at(2), account}}));
    }
    manager->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return deletesArrived == 3; }));

    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const QByteArray bytes = testing::pngBytes(QSize(9, 9), road.colour);
        const auto screenshot = std::make_shared<Screenshot>(writeFile(md5(bytes) + QStringLiteral(".png"), bytes));
        manager->shareCopiedLink(screenshot, ShareState::unknown);
        EXPECT_EQ(states->state(*screenshot), ShareState::preparingForUploading);
        manager->shareCopiedLink(screenshot, ShareState::unknown);
        // Its look has reached the traffic and waits there.
        ASSERT_TRUE(waitFor([&] { return notificationKinds().count(NotificationType::Kind::uploadWaitsForDelete) == &road - roads + 1; }));
        road.end(*manager, *screenshot);
        if (road.endsAtOnce)
            EXPECT_EQ(states->state(*screenshot), ShareState::cancelled);
        ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::cancelled; }));
    }

    // Looks until the deletes' answers and a second beyond: a held look or
    // upload would have gone at once then.
    const auto quietUntil = *lastDeleteArrived + lateAnswer + std::chrono::seconds(1);
    testing::processEventsUntil([] { return false; },
                                std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - std::chrono::steady_clock::now()));
    for (const QString& name : std::as_const(names))
        EXPECT_EQ(protocol().filter(name), QStringList{"POST delete " + name});
}

// While the user's own delete from the cloud runs, the capture's link leads
// nowhere: a click uploads the capture again, after the delete's answer,
// instead of copying a link that is about to die. A delete that fails leaves
// the link as it was.
TEST_F(ShareManagerTest, WhileTheUsersDeleteRunsTheCaptureIsNotUploadedAndAClickUploadsItAfterTheDelete)
{
    constexpr std::chrono::milliseconds lateAnswer(1500);
    const QByteArray bytes = testing::pngBytes(QSize(9, 9), Qt::darkCyan);
    const QString name = md5(bytes) + QStringLiteral(".png");
    std::optional<std::chrono::steady_clock::time_point> deleteArrived;
    std::optional<std::chrono::steady_clock::time_point> startArrived;
    bool refuseDeletes = false;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path == "/api/v1/upload/delete") {
            deleteArrived = std::chrono::steady_clock::now();
            return refuseDeletes ? Answer{500, R"({"errors":["down"]})", {}, {}} : Answer{200, "{}", lateAnswer, {}};
        }
        if (request.path == "/api/v1/upload/start")
            startArrived = std::chrono::steady_clock::now();
        return std::nullopt;
    });
    const auto screenshot = std::make_shared<Screenshot>(writeFile(QStringLiteral("deleted.png"), bytes));
    states->setState(ShareState::uploaded, screenshot);
    manager->deleteCapture(screenshot);
    EXPECT_EQ(states->state(*screenshot), ShareState::notUploaded);
    ASSERT_TRUE(waitFor([&] { return deleteArrived.has_value(); }));
    manager->shareCopiedLink(screenshot, ShareState::notUploaded);
    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::uploaded; })) << stateLog->states().join(' ').toStdString();
    ASSERT_TRUE(startArrived);
    EXPECT_GE(*startArrived - *deleteArrived, lateAnswer);
    EXPECT_EQ(protocol().filter(name), (QStringList{"POST delete " + name, "POST start " + name, "PUT " + name, "POST complete " + name}));

    refuseDeletes = true;
    deleteArrived.reset();
    manager->deleteCapture(screenshot);
    EXPECT_EQ(states->state(*screenshot), ShareState::notUploaded);
    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::uploaded; })) << "the failed delete left the link";
    // The user, who asked for the link to die, hears in the service's words that it did not.
    ASSERT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::uploadNotDeleted); }));
    for (const auto& [type, file] : notifications->shown) {
        if (type.kind() == NotificationType::Kind::uploadNotDeleted) {
            EXPECT_TRUE(type.subtitle().value_or(QString()).contains(QStringLiteral("down"))) << type.subtitle().value_or(QString()).toStdString();
        }
    }
}

// A Delete Upload that the service carries out after the client stopped
// waiting for its answer: the card never offers the link again meanwhile,
// since the delete may still land; a click uploads the capture anew, which
// waits, and says so, until the delete is found carried out.
TEST_F(ShareManagerTest, AUsersDeleteTheServiceCarriesOutLateNeverOffersTheDyingLink)
{
    constexpr std::chrono::milliseconds transferBound(500);
    constexpr std::chrono::milliseconds carriedOutAfter(1500);
    const QString baseURL = server.baseURL();
    ServiceContainer::shared().registerService<APIService>(QStringLiteral("apiService"),
                                                           [baseURL, transferBound] { return std::make_shared<APIManager>(baseURL, transferBound, transferBound); });
    const QByteArray bytes = testing::pngBytes(QSize(9, 9), Qt::darkMagenta);
    const QString name = md5(bytes) + QStringLiteral(".png");
    std::optional<std::chrono::steady_clock::time_point> deleteArrived;
    std::optional<std::chrono::steady_clock::time_point> startArrived;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        const auto now = std::chrono::steady_clock::now();
        if (request.path == "/api/v1/upload/delete") {
            deleteArrived = now;
            return Answer{200, "{}", carriedOutAfter};
        }
        if (request.method == "HEAD") {
            const bool gone = deleteArrived && now - *deleteArrived >= carriedOutAfter && !startArrived;
            return Answer{gone ? 404 : 200, {}};
        }
        if (request.path == "/api/v1/upload/start")
            startArrived = now;
        return std::nullopt;
    });
    const auto screenshot = std::make_shared<Screenshot>(writeFile(QStringLiteral("late.png"), bytes));
    states->setState(ShareState::uploaded, screenshot);
    const qsizetype statesBefore = stateLog->states().size();
    manager->deleteCapture(screenshot);
    ASSERT_TRUE(waitFor([&] { return !log->lines().filter(QStringLiteral("The delete of %1 went unanswered").arg(name)).isEmpty(); }));
    EXPECT_EQ(states->state(*screenshot), ShareState::notUploaded) << "the link is offered while its delete may still land";

    manager->shareCopiedLink(screenshot, ShareState::notUploaded);
    ASSERT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::uploaded; })) << stateLog->states().join(' ').toStdString();
    ASSERT_TRUE(startArrived);
    EXPECT_GE(*startArrived - *deleteArrived, carriedOutAfter) << "the new upload went before the late delete landed";
    EXPECT_EQ(stateLog->states().mid(statesBefore), (QStringList{"notUploaded", "uploading", "uploaded"}));
    EXPECT_EQ(protocol().filter(QStringLiteral("POST ")).filter(name),
              (QStringList{"POST delete " + name, "POST start " + name, "POST complete " + name}));
    ASSERT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::uploadWaitsForDelete); }));
    EXPECT_FALSE(notificationKinds().contains(NotificationType::Kind::uploadNotDeleted));
}

// Files shared from other programs that fail are told in one notification,
// while a capture the user picks meanwhile is told on its own, its failure
// or its completion, however many shared files go up beside it.
TEST_F(ShareManagerTest, FailuresOfManySharedFilesAreToldTogetherAndAPickedCaptureOnItsOwn)
{
    constexpr int sharedFiles = 14;
    const QByteArray picked = testing::pngBytes(QSize(11, 11), Qt::darkGreen);
    const QString pickedName = md5(picked) + QStringLiteral(".png");
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        // The shared files' PUTs are cut off late, so that many run at once.
        if (request.method == "PUT" && !request.path.endsWith(pickedName.toUtf8()))
            return Answer{500, R"({"errors":["cut off"]})", std::chrono::milliseconds(2500)};
        return std::nullopt;
    });
    QList<std::shared_ptr<ScreenCapture>> shared;
    for (int index = 0; index < sharedFiles; ++index) {
        shared.append(std::make_shared<Screenshot>(
            writeFile(QStringLiteral("shared %1.png").arg(index), testing::pngBytes(QSize(12 + index, 12), Qt::red))));
        states->setPreparingState(shared.last());
        manager->shareAmongOthers(shared.last());
    }
    ASSERT_TRUE(waitFor([&] { return protocol().filter(QStringLiteral("PUT ")).size() == sharedFiles; }));
    const auto capture = std::make_shared<Screenshot>(writeFile(QStringLiteral("picked.png"), picked));
    states->setPreparingState(capture);
    manager->share(capture);
    ASSERT_TRUE(waitFor([&] { return states->state(*capture) == ShareState::uploaded; }));
    EXPECT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::uploaded); })) << "the picked capture is told at once";

    ASSERT_TRUE(waitFor([&] { return notificationKinds().contains(NotificationType::Kind::uploadsFailed); }));
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(notificationKinds().count(NotificationType::Kind::uploadsFailed), 1);
    EXPECT_EQ(notificationKinds().count(NotificationType::Kind::errorUploading), 0);
    EXPECT_TRUE(alerts->errors.isEmpty()) << alerts->errors.join('\n').toStdString();
    for (const auto& [type, file] : notifications->shown) {
        if (type.kind() == NotificationType::Kind::uploadsFailed) {
            EXPECT_TRUE(type.subtitle().value_or(QString()).contains(QString::number(sharedFiles)));
        }
    }
    for (const auto& file : shared)
        EXPECT_EQ(states->state(*file), ShareState::error);
}

// Signing out while a file goes up: the upload stops and is withdrawn with
// the account key, and only once the service answered is the key dropped.
// With no upload running the sign-out goes on at once.
TEST_F(ShareManagerTest, SigningOutWithdrawsTheRunningUploadBeforeTheKeyGoes)
{
    bool signedOutIdle = false;
    manager->endUploadsBeforeSignOut([&] { signedOutIdle = true; });
    EXPECT_TRUE(signedOutIdle);

    server.readSlowly(16 * 1024, std::chrono::milliseconds(100));
    serveUploads();
    const QByteArray bytes(3 * 1024 * 1024, 's');
    const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(bytes);
    manager->share(screenshot);
    ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == 2 && states->state(*screenshot) == ShareState::uploading; }));

    QStringList sentBeforeSignOut;
    bool signedOut = false;
    manager->endUploadsBeforeSignOut([&] {
        sentBeforeSignOut = protocol();
        accountStore->logout();
        signedOut = true;
    });
    EXPECT_FALSE(signedOut) << "not before the withdrawal";
    ASSERT_TRUE(waitFor([&] { return signedOut; }));
    const QString key = md5(bytes) + QStringLiteral(".png");
    EXPECT_EQ(sentBeforeSignOut, (QStringList{"POST start " + key, "POST delete " + key}));
    EXPECT_EQ(server.requests().constLast().headers.value("authorization"), "ApiKey K");
    EXPECT_TRUE(waitFor([&] { return states->state(*screenshot) == ShareState::cancelled; }));
    EXPECT_FALSE(notificationKinds().contains(NotificationType::Kind::errorUploading)) << "a sign-out is no failure";
}

// The service keeps one file per content: two captures of the same picture
// share one upload. What one of them gives up (a cancelled upload, a delete
// from the cloud) never takes the file whose link the other handed out,
// unless the other's link no longer leads to it.
TEST_F(ShareManagerTest, AnUploadGivenUpKeepsTheFileAnotherCapturesLinkLeadsTo)
{
    serveUploads();
    const QByteArray bytes(3 * 1024 * 1024, 's');
    const QString deleteRequest = QStringLiteral("POST delete ") + md5(bytes) + QStringLiteral(".png");
    const auto first = std::make_shared<Screenshot>(writeFile(QStringLiteral("first.png"), bytes));
    states->setPreparingState(first);
    manager->share(first);
    ASSERT_TRUE(waitFor([&] { return states->state(*first) == ShareState::uploaded; }));

    server.readSlowly(16 * 1024, std::chrono::milliseconds(100));
    const auto second = std::make_shared<Screenshot>(writeFile(QStringLiteral("second.png"), bytes));
    states->setPreparingState(second);
    manager->share(second);
    ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == 5 && states->state(*second) == ShareState::uploading; }));
    manager->cancelUpload(second->fileURL());
    ASSERT_TRUE(waitFor([&] { return states->state(*second) == ShareState::cancelled; }));
    // Asked as the withdrawal goes, once the PUT ended.
    EXPECT_TRUE(waitFor([&] {
        return log->lines().contains(QStringLiteral("The withdrawal of %1.png is dropped: a capture's link leads to it").arg(md5(bytes)));
    }));
    EXPECT_FALSE(protocol().contains(deleteRequest)) << "the first capture's link still answers";

    // Deleting the second capture's copy from the cloud lets it go alone,
    // and the user hears, as information and no error, that the link still
    // works and which capture keeps it.
    manager->deleteCapture(second);
    EXPECT_EQ(states->state(*second), ShareState::notUploaded);
    ASSERT_TRUE(waitFor([&] { return !alerts->information.isEmpty(); }));
    EXPECT_EQ(alerts->information,
              QStringList{Strings::text(QStringLiteral("sharing_upload_kept_for_twin_title")) + QLatin1Char('\n')
                          + Strings::text(QStringLiteral("sharing_upload_kept_for_twin_format")).arg(QStringLiteral("first.png"))});
    EXPECT_TRUE(alerts->errors.isEmpty());
    EXPECT_FALSE(protocol().contains(deleteRequest));

    // Once the first link leads nowhere either, the file goes.
    states->setState(ShareState::notUploaded, first);
    manager->deleteCapture(second);
    EXPECT_TRUE(waitFor([&] { return protocol().contains(deleteRequest); }));
    EXPECT_EQ(alerts->information.size(), 1) << "a withdrawal that is done is not explained";
    EXPECT_TRUE(alerts->errors.isEmpty());
}

// Copy Link on several captures puts their links on the clipboard, one a
// line, and uploads what the service lacks: a capture never checked is asked
// about first and not sent again when the service holds it, and the line of
// an upload that fails leaves the clipboard while the others stay.
TEST_F(ShareManagerTest, LinksCopiedTogetherUploadOnlyWhatTheServiceLacksAndLoseOnlyAFailedLine)
{
    const QByteArray held = testing::pngBytes(QSize(8, 8), Qt::red);
    const QByteArray failing = testing::pngBytes(QSize(8, 8), Qt::green);
    const QByteArray missing = testing::pngBytes(QSize(8, 8), Qt::blue);
    const QByteArray failed = testing::pngBytes(QSize(8, 8), Qt::yellow);
    const QString heldPath = QLatin1Char('/') + md5(held) + QStringLiteral(".png");
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.method == "HEAD")
            return Answer{QString::fromUtf8(request.path) == heldPath ? 200 : 403, {}};
        if (request.path == "/api/v1/upload/start" && keyOf(request) == md5(failing) + QStringLiteral(".png"))
            return Answer{500, R"({"errors":["down"]})"};
        return std::nullopt;
    });
    const struct {
        const char* name;
        QByteArray bytes;
        ShareState seen;
        ShareState end;
    } captures[] = {
        {"held", held, ShareState::unknown, ShareState::uploaded},
        {"failing", failing, ShareState::unknown, ShareState::error},
        {"missing", missing, ShareState::unknown, ShareState::uploaded},
        // Known not to be there: sent without asking.
        {"failed before", failed, ShareState::error, ShareState::uploaded},
    };
    QList<std::shared_ptr<ScreenCapture>> shared;
    QList<QUrl> links;
    for (const auto& capture : captures) {
        shared.append(std::make_shared<Screenshot>(writeFile(QLatin1String(capture.name) + QStringLiteral(".png"), capture.bytes)));
        links.append(QUrl(shareLink(capture.bytes)));
    }
    ASSERT_TRUE(ServiceContainer::shared().resolve<PasteboardHelperService>(QStringLiteral("pasteboardHelperService"))->copy(links));

    for (qsizetype index = 0; index < shared.size(); ++index) {
        states->setPreparingState(shared[index]);
        manager->shareCopiedLink(shared[index], captures[index].seen);
    }

    ASSERT_TRUE(waitFor([&] { return allEnded(shared); })) << stateLog->states().join(' ').toStdString();
    // What is told follows on the main thread; then nothing more comes.
    ASSERT_TRUE(waitFor([&] { return notificationKinds().size() >= 3; }));
    testing::processEventsFor(std::chrono::milliseconds(200));
    for (qsizetype index = 0; index < shared.size(); ++index)
        EXPECT_EQ(states->state(*shared[index]), captures[index].end) << captures[index].name;
    const QStringList sent = protocol();
    EXPECT_EQ(sent.filter(QStringLiteral("HEAD")).size(), 3) << sent.join('\n').toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("POST start ") + md5(held) + QStringLiteral(".png"))) << "the service holds it";
    EXPECT_TRUE(sent.contains(QStringLiteral("POST complete ") + md5(missing) + QStringLiteral(".png")));
    EXPECT_TRUE(sent.contains(QStringLiteral("POST complete ") + md5(failed) + QStringLiteral(".png")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringList({links[0].toString(), links[2].toString(), links[3].toString()}).join('\n'))
        << "only the dead line leaves, the others keep their order";
    const QList<NotificationType::Kind> told = notificationKinds();
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(told.count(NotificationType::Kind::errorUploading), 1);
    EXPECT_EQ(told.count(NotificationType::Kind::uploaded), 2) << "nothing is told of a file that was not sent";
}

// The signed address of an upload carries its signature in the query: what
// the user and the log are told names where it leads, never the signature.
TEST_F(ShareManagerTest, NoLogLineAlertOrRecordShowsTheSignatureOfAnUploadAddress)
{
    const QString signature = QStringLiteral("Signature=5ecret5ig&Credential=cr3d");
    struct Case {
        const char* name;
        // The signed address, under the server's own address for a loopback PUT.
        QString signedPut;
        // What the log names of it instead, if anything.
        QString told;
    };
    for (const Case& example : {Case{"refused", QStringLiteral("http://user:pw@example.org:81/put/x?") + signature,
                                     QStringLiteral("http://example.org/put/x")},
                                Case{"failed", server.baseURL() + QStringLiteral("/put/x?") + signature, QString()}}) {
        SCOPED_TRACE(example.name);
        alerts->errors.clear();
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.path == "/api/v1/upload/start")
                return Answer{200, QJsonDocument(QJsonObject{{"key", keyOf(request)}, {"signed_put", example.signedPut}}).toJson()};
            if (request.method == "PUT")
                return Answer{403, "<Error>Request has expired</Error>"};
            return std::nullopt;
        });
        testing::StandardOutputCapture printed;
        const auto tracked = analytics->count(ActionType::uploadedItem);
        const std::shared_ptr<ScreenCapture> screenshot = preparedScreenshot(testing::pngBytes(QSize(4, 4), Qt::blue));
        manager->share(screenshot);
        ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return analytics->count(ActionType::uploadedItem) > tracked; }));

        QStringList told = log->lines() + alerts->errors + QStringList{printed.text()};
        for (const testing::TrackedEvent& event : analytics->events)
            told.append(LogLineFormatter::dictionaryText(testing::plainProperties(event.properties)));
        for (const QString& text : told) {
            EXPECT_FALSE(text.contains(QStringLiteral("5ecret5ig"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("cr3d"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("pw@"))) << text.toStdString();
        }
        if (!example.told.isEmpty())
            EXPECT_TRUE(log->lines().join('\n').contains(example.told)) << log->lines().join('\n').toStdString();
    }
}

TEST_F(ShareManagerTest, AFileThatCannotBeReadFailsBeforeAnythingIsSent)
{
    const auto missing = std::make_shared<Screenshot>(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png"))));
    states->setPreparingState(missing);

    manager->share(missing);

    ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
    EXPECT_EQ(states->state(*missing), ShareState::error);
    EXPECT_EQ(alerts->errors.size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

TEST_F(ShareManagerTest, TheRemoteCheckAsksTheServerOnceAndOnlySignedIn)
{
    const struct {
        const char* name;
        bool signedIn;
        int status;
        ShareState found;
    } cases[] = {
        {"answered", true, 200, ShareState::uploaded},
        {"refused", true, 403, ShareState::notUploaded},
        {"missing", true, 404, ShareState::unknown},
        {"signedOut", false, 200, ShareState::unknown},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.signedIn)
            accountStore->login(QStringLiteral("K"));
        else
            accountStore->logout();
        server.answer(testCase.status, {});
        const qsizetype requestsBefore = server.requests().size();
        const QByteArray bytes = QByteArray(testCase.name) + "-content";
        const auto capture = std::make_shared<Screenshot>(writeFile(QLatin1String(testCase.name) + QStringLiteral(".png"), bytes));

        manager->checkRemoteItem(capture);
        manager->checkRemoteItem(capture);

        const int expectedRequests = testCase.signedIn ? 1 : 0;
        waitFor([&] { return server.requests().size() - requestsBefore >= expectedRequests && states->state(*capture) == testCase.found; });
        testing::processEventsFor(std::chrono::milliseconds(300));
        ASSERT_EQ(server.requests().size() - requestsBefore, expectedRequests) << protocol().mid(requestsBefore).join(QStringLiteral(", ")).toStdString();
        if (expectedRequests > 0) {
            const Request& head = server.requests().back();
            EXPECT_EQ(head.method, "HEAD");
            EXPECT_EQ(head.path, "/" + md5(bytes).toLatin1() + ".png");
            EXPECT_FALSE(head.headers.contains("authorization"));
        }
        EXPECT_EQ(states->state(*capture), testCase.found);
    }
}

TEST_F(ShareManagerTest, ParallelUploadsReachTheUserOnTheMainThreadAndSendEachFileAfterItsLink)
{
    OffMainCalls offMain;
    const auto clipboard = std::make_shared<LinkClipboard>(offMain);
    const auto notingNotifications = std::make_shared<NotingNotifications>(offMain);
    const auto notingAlerts = std::make_shared<NotingAlerts>(offMain);
    const auto notingProgress = std::make_shared<NotingProgressDisplay>(offMain);
    ServiceContainer& container = ServiceContainer::shared();
    container.registerInstance<PasteboardHelperService>(QStringLiteral("pasteboardHelperService"), clipboard);
    container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), notingNotifications);
    container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), notingAlerts);
    container.registerInstance<ProgressDisplay>(QStringLiteral("progressDisplay"), notingProgress);

    QList<QByteArray> contents;
    for (const Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue, Qt::yellow})
        contents.append(testing::pngBytes(QSize(24, 16), color));
    const QString failingKey = md5(contents.last()) + QStringLiteral(".png");
    std::atomic<int> putsBeforeTheirLink = 0;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.method == "PUT" && !clipboard->holds(server.baseURL() + QLatin1Char('/') + QString::fromUtf8(request.path).section(QLatin1Char('/'), -1)))
            ++putsBeforeTheirLink;
        if (request.path == "/api/v1/upload/complete" && keyOf(request) == failingKey)
            return Answer{500, R"({"errors":["late"]})"};
        return std::nullopt;
    });
    QList<std::shared_ptr<ScreenCapture>> captures;
    for (int index = 0; index < contents.size(); ++index) {
        captures.append(std::make_shared<Screenshot>(writeFile(QStringLiteral("shot %1.png").arg(index), contents[index])));
        states->setPreparingState(captures.last());
    }

    for (const auto& capture : captures)
        manager->share(capture);

    ASSERT_TRUE(waitFor([&] { return allEnded(captures); })) << stateLog->states().join(' ').toStdString();
    // What is told follows on the main thread; then nothing more comes.
    ASSERT_TRUE(waitFor([&] { return analytics->count(ActionType::uploadedItem) >= 4 && !notingAlerts->errors.isEmpty(); }));
    testing::processEventsFor(std::chrono::milliseconds(200));

    for (int index = 0; index < captures.size(); ++index)
        EXPECT_EQ(states->state(*captures[index]), index == captures.size() - 1 ? ShareState::error : ShareState::uploaded) << index;
    EXPECT_EQ(putsBeforeTheirLink, 0);
    EXPECT_EQ(notingAlerts->errors, QStringList{QStringLiteral("late")}) << "one failure, one alert";
    EXPECT_EQ(notingNotifications->kinds.count(NotificationType::Kind::uploadingScreenshot), 4);
    EXPECT_EQ(notingNotifications->kinds.count(NotificationType::Kind::uploaded), 3);
    EXPECT_EQ(analytics->count(ActionType::uploadedItem), 4);
    EXPECT_EQ(notingProgress->last, std::nullopt) << "the percentage is gone once all ended";
    EXPECT_EQ(offMain.count, 0) << "the clipboard, notifications, alerts and status item are only used on the main thread";
}

} // namespace
} // namespace orvel
