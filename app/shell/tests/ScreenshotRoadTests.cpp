// The road of one screenshot through the real program, on a desktop of the
// test's own (Xvfb, openbox, the trayer tray and dunst on a private bus): the
// select-area hot key typed through XTEST opens the overlay, a drag resizes
// the selection, the shutter of the bottom toolbar takes the screenshot. What
// the user gets is read from outside, as another program would: the file in
// the library, the clipboard, the notification daemon's bus, the screen and
// the program's log.

#include "app/shell/tests/DesktopReading.h"
#include "app/shell/tests/LoopbackCloudService.h"
#include "app/shell/tests/OrvelProcess.h"

#include "app/capture/CaptureWindowTitles.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/testing/TextPictures.h"

#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/NotificationBusMonitor.h"
#include "Platform/testing/PrivateDesktop.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::processEventsFor;
using testing::processEventsUntil;

// The desktop session's screen.
constexpr QSize screenSize(1280, 800);
// Where the pointer rests when the hot key is pressed: a fresh start has no
// latest selection, so the overlay opens with 500 x 200 around it.
constexpr QPoint pointerAtHotKey(640, 400);
constexpr QRect initialSelection(390, 300, 500, 200);
// The bottom-right knob is dragged here.
constexpr QPoint dragEnd(930, 540);
constexpr QRect draggedSelection(390, 300, 540, 240);
// A block of one loud colour in the middle of the selection, so that its
// thumbnail can be told apart from anything else on the screen.
constexpr QRect magentaBlock(540, 370, 240, 100);
const QColor magenta(255, 0, 255);
// The colour of a capture that is already in the library.
const QColor olderCaptureColour(0, 200, 0);

const QRegularExpression screenShotName(
    QStringLiteral(R"(^Screen Shot \d{4}-\d{2}-\d{2} at \d{1,2}\.\d{2}\.\d{2} (AM|PM)( \d+)?\.png$)"));

// A picture of the whole screen in which every pixel outside the magenta
// block says where it lies: red and green hold the low bytes of x and y, blue
// their high bits over a fixed 0x80.
class Backdrop {
public:
    static QImage image()
    {
        QImage picture(screenSize, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = colour(QPoint(x, y));
        }
        QPainter(&picture).fillRect(magentaBlock, magenta);
        return picture;
    }

    static QRgb colour(QPoint point)
    {
        return qRgb(point.x() & 0xff, point.y() & 0xff, 0x80 | (point.x() >> 8) << 2 | point.y() >> 8);
    }

    // Where a pixel of the backdrop lies; none for the block or another picture.
    static std::optional<QPoint> position(QRgb pixel)
    {
        const int blue = qBlue(pixel);
        if ((blue & 0xe0) != 0x80)
            return std::nullopt;
        return QPoint(qRed(pixel) | (blue >> 2 & 0x7) << 8, qGreen(pixel) | (blue & 0x3) << 8);
    }
};

struct WindowFrame {
    QString id;
    QRect frame;
};

// A latency mark read back from the program's output.
std::optional<qint64> markTime(const QString& output, const char* milestone)
{
    const QRegularExpression line(QStringLiteral(R"(latency %1 (\d+))").arg(QLatin1String(milestone)));
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? std::optional(match.captured(1).toLongLong()) : std::nullopt;
}

// Whether the first area comes before the second in reading order: above
// it, or beside it on the left in the same row of the list.
bool readsBefore(const QRect& first, const QRect& second)
{
    if (first.bottom() < second.top())
        return true;
    return first.top() < second.bottom() && second.top() < first.bottom() && first.right() < second.left();
}

bool isMagentaLike(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) > 200;
}

bool isOlderCaptureGreen(QRgb pixel)
{
    return qRed(pixel) < 60 && qGreen(pixel) > 150 && qBlue(pixel) < 60;
}

class ScreenshotRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_desktop.isRunning());
        ASSERT_TRUE(m_scratch.isValid());
        startNotificationDaemon();
        ASSERT_TRUE(m_notifications->isReady());
    }

    void TearDown() override
    {
        if (m_orvel) {
            m_orvel->terminate();
            EXPECT_EQ(m_orvel->waitForExit(), 0) << qPrintable(m_orvel->output());
            EXPECT_TRUE(testing::sanitizerClean(m_orvel->output())) << qPrintable(m_orvel->output());
        }
        m_dunst.terminate();
        m_dunst.waitForFinished();
    }

    void startNotificationDaemon()
    {
        QFile config(QDir::home().filePath(QStringLiteral("dunstrc")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[global]\n");
        config.close();
        const QString bus = m_desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_notifications = std::make_unique<testing::NotificationBusMonitor>(bus);
        m_dunst.setProcessEnvironment(m_desktop.environment());
        m_dunst.setStandardOutputFile(QProcess::nullDevice());
        m_dunst.setStandardErrorFile(QProcess::nullDevice());
        m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config.fileName()});
        ASSERT_TRUE(m_dunst.waitForStarted()) << "dunst is not installed (scripts/setup installs it)";
    }

    // The program with its cloud service and its content host on 127.0.0.1.
    void startOrvel()
    {
        m_api.answer(200, R"({"email": "ana@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false})");
        m_orvel = std::make_unique<tests::OrvelProcess>(
            m_desktop, QStringList{QStringLiteral("--autostart")},
            QMap<QString, QString>{{QStringLiteral("ORVEL_BASE_API_URL"), m_api.baseURL()},
                                   {QStringLiteral("ORVEL_CONTENT_HOST"), m_api.baseURL()}});
        // A loaded machine takes its time to load and start the sanitized
        // program.
        ASSERT_TRUE(m_orvel->waitForOutput(QStringLiteral("The app has been launched"), 180s)) << qPrintable(output());
        ASSERT_TRUE(processEventsUntil([&] { return m_desktop.trayHoldsIconOf(tests::orvelInstanceName()); }, 30s))
            << qPrintable(output());
    }

    // Starts the program signed in.
    void startOrvelSignedIn()
    {
        ASSERT_TRUE(tests::storeAccountKey());
        startOrvel();
    }

    QString output() const { return m_orvel ? m_orvel->output() : QString(); }

    static QString libraryFolder()
    {
        return QDir(qEnvironmentVariable("XDG_PICTURES_DIR")).filePath(QStringLiteral("Orvel"));
    }

    static QStringList screenShots()
    {
        QStringList names = QDir(libraryFolder()).entryList(QDir::Files);
        names.removeIf([](const QString& name) { return !screenShotName.match(name).hasMatch(); });
        return names;
    }

    QByteArray runForBytes(const QString& program, const QStringList& arguments) const
    {
        return tests::outputOf(m_desktop, program, arguments);
    }

    void xdotool(const QStringList& arguments) const { m_desktop.run(QStringLiteral("xdotool"), arguments); }

    void moveMouse(QPoint point) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }

    // The root window's picture becomes the image (ImageMagick's display).
    void showOnRootWindow(const QImage& image)
    {
        const QString file = m_scratch.filePath(QStringLiteral("backdrop.png"));
        ASSERT_TRUE(image.save(file));
        m_desktop.run(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    }

    // The capture scene's window of that title on screen now, with its frame on the screen.
    std::optional<WindowFrame> sceneWindow(QLatin1StringView title) const
    {
        const QStringList ids = m_desktop.visibleWindows(QStringLiteral("^%1$").arg(title));
        if (ids.isEmpty())
            return std::nullopt;
        const std::optional<QRect> frame = m_desktop.windowFrame(ids.constFirst());
        return frame ? std::optional(WindowFrame{ids.constFirst(), *frame}) : std::nullopt;
    }

    // Whether the window manager stacks the first window above the second.
    bool stackedAbove(const QString& upper, const QString& lower) const
    {
        // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x600006, 0x600010", bottom first.
        const QString list = m_desktop.run(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                                     QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<quint64> stacking;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (auto matches = id.globalMatch(list); matches.hasNext();)
            stacking.append(matches.next().captured().toULongLong(nullptr, 16));
        const qsizetype upperIndex = stacking.indexOf(upper.toULongLong());
        const qsizetype lowerIndex = stacking.indexOf(lower.toULongLong());
        return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
    }

    QStringList clipboardTargets() const
    {
        return QString::fromUtf8(runForBytes(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                                       QStringLiteral("-t"), QStringLiteral("TARGETS"),
                                                                       QStringLiteral("-o")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QImage clipboardImage() const
    {
        return QImage::fromData(runForBytes(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                                      QStringLiteral("-t"), QStringLiteral("image/png"),
                                                                      QStringLiteral("-o")}),
                                "PNG");
    }

    bool notified(const QString& summary) const
    {
        const QList<testing::NotifyCall> calls = m_notifications->calls();
        return std::any_of(calls.begin(), calls.end(), [&](const testing::NotifyCall& call) {
            return call.summary == summary;
        });
    }

    // Hot key and drag: the overlay is open over the backdrop with the
    // dragged selection, and its bottom toolbar has followed the selection.
    std::optional<WindowFrame> openOverlayAndDrag(const QImage& backdrop)
    {
        showOnRootWindow(backdrop);
        moveMouse(pointerAtHotKey);
        m_keySentAt = QDateTime::currentMSecsSinceEpoch();
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+6")});

        std::optional<WindowFrame> overlay;
        std::optional<WindowFrame> toolbar;
        const bool opened = processEventsUntil(
            [&] {
                return (overlay = sceneWindow(CaptureWindowTitles::overlay))
                    && (toolbar = sceneWindow(CaptureWindowTitles::bottomToolbar));
            },
            30s);
        EXPECT_TRUE(opened) << "no overlay with its bottom toolbar\n" << qPrintable(output());
        if (!opened)
            return std::nullopt;
        EXPECT_EQ(overlay->frame, QRect(QPoint(), screenSize)) << "the overlay covers the screen";

        // The bottom-right knob, a few steps at a time as a hand would.
        tests::dragInSteps(m_desktop, initialSelection.bottomRight() + QPoint(1, 1), dragEnd);

        // The toolbar follows the selection.
        const bool followed = processEventsUntil(
            [&] {
                toolbar = sceneWindow(CaptureWindowTitles::bottomToolbar);
                return toolbar && toolbar->frame.top() > draggedSelection.bottom();
            },
            30s);
        EXPECT_TRUE(followed) << "the bottom toolbar stayed under the first selection\n" << qPrintable(output());
        if (!followed)
            return std::nullopt;
        processEventsFor(500ms);
        toolbar = sceneWindow(CaptureWindowTitles::bottomToolbar);
        // The drag was a click on the overlay, which the window manager
        // raises; the toolbar must stay above it to be clicked.
        EXPECT_TRUE(stackedAbove(toolbar->id, overlay->id)) << "the overlay covers its bottom toolbar after a drag";
        return toolbar;
    }

    // The one screenshot added to the library since then; empty when none came.
    QString newScreenShot(const QStringList& before) const
    {
        QStringList added;
        const bool saved = processEventsUntil(
            [&] {
                added = screenShots();
                for (const QString& name : before)
                    added.removeOne(name);
                return !added.isEmpty();
            },
            30s);
        EXPECT_TRUE(saved) << "no screenshot in " << qPrintable(libraryFolder()) << "\n" << qPrintable(output());
        if (!saved)
            return {};
        EXPECT_EQ(added.size(), 1) << qPrintable(added.join(QLatin1String(", ")));
        return QDir(libraryFolder()).filePath(added.constFirst());
    }

    bool overlayCloses() const
    {
        return processEventsUntil([&] { return !sceneWindow(CaptureWindowTitles::overlay); }, 30s);
    }

    // Hot key, drag, shutter; answers the new file in the library.
    QString takeScreenshotAlongTheRoad()
    {
        const QStringList before = screenShots();
        const std::optional<WindowFrame> toolbar = openOverlayAndDrag(Backdrop::image());
        if (!toolbar)
            return {};
        EXPECT_EQ(screenShots(), before) << "opening the overlay saves nothing";
        // The shutter is in the middle of the toolbar.
        moveMouse(toolbar->frame.center());
        m_shutterClickedAt = QDateTime::currentMSecsSinceEpoch();
        xdotool({QStringLiteral("click"), QStringLiteral("1")});

        const QString file = newScreenShot(before);
        EXPECT_TRUE(overlayCloses()) << "the overlay stays";
        return file;
    }

    // Hot key and drag, then the keys typed over the selection.
    bool typeOverTheDraggedSelection(const QImage& backdrop, const QString& keys)
    {
        if (!openOverlayAndDrag(backdrop))
            return false;
        xdotool({QStringLiteral("key"), keys});
        return true;
    }

    // The file holds exactly the pixels that lay under the dragged selection.
    static void expectDraggedPixels(const QImage& captured)
    {
        ASSERT_FALSE(captured.isNull());
        const std::optional<QPoint> origin = Backdrop::position(captured.pixel(0, 0));
        ASSERT_TRUE(origin) << "the top-left pixel is no pixel of the screen: " << std::hex << captured.pixel(0, 0);
        const QRect captureRect(*origin, captured.size());
        EXPECT_EQ(captureRect, draggedSelection) << captureRect.x() << "," << captureRect.y() << " "
                                                 << captureRect.width() << " x " << captureRect.height();

        const QImage backdrop = Backdrop::image();
        int mismatches = 0;
        QPoint firstMismatch;
        for (int y = 0; y < captured.height(); ++y) {
            for (int x = 0; x < captured.width(); ++x) {
                if (captured.pixel(x, y) != backdrop.pixel(*origin + QPoint(x, y)) && mismatches++ == 0)
                    firstMismatch = QPoint(x, y);
            }
        }
        EXPECT_EQ(mismatches, 0) << "first at " << firstMismatch.x() << "," << firstMismatch.y()
                                 << " (no border, dimming, toolbar or scaling belongs in the capture)";
    }

    // Made before the desktop, whose programs take the environment it sets:
    // each test's program starts on a home without an earlier test's library,
    // settings or stored account key, as in a process of its own.
    testing::FreshHome m_home;
    testing::PrivateDesktop m_desktop{{.screenSize = screenSize, .tray = true}};
    QTemporaryDir m_scratch;
    QProcess m_dunst;
    std::unique_ptr<testing::NotificationBusMonitor> m_notifications;
    testing::LoopbackHttpServer m_api;
    std::unique_ptr<tests::OrvelProcess> m_orvel;
    qint64 m_keySentAt = 0;
    qint64 m_shutterClickedAt = 0;
};

TEST_F(ScreenshotRoadTest, SignedOutTheShutterSavesTheDraggedPixelsAndCopiesTheImage)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    const QString file = takeScreenshotAlongTheRoad();
    ASSERT_FALSE(file.isEmpty());

    const QImage saved(file);
    expectDraggedPixels(saved);

    // The image itself is on the clipboard, not the file.
    QStringList targets;
    ASSERT_TRUE(processEventsUntil([&] { return (targets = clipboardTargets()).contains(QStringLiteral("image/png")); }))
        << qPrintable(targets.join(QLatin1Char(' ')));
    EXPECT_FALSE(targets.contains(QStringLiteral("text/uri-list"))) << qPrintable(targets.join(QLatin1Char(' ')));
    EXPECT_EQ(clipboardImage().convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));

    EXPECT_TRUE(processEventsUntil([&] { return notified(QStringLiteral("Screenshot copied to the clipboard")); }))
        << "the daemon got no paste notification\n" << qPrintable(output());

    // The road, timed in the log from the key to the clipboard.
    const QString log = output();
    const std::optional<qint64> pressed = markTime(log, LatencyMarks::hotKeyPressed);
    const std::optional<qint64> painted = markTime(log, LatencyMarks::overlayFirstPaint);
    const std::optional<qint64> confirmed = markTime(log, LatencyMarks::selectionConfirmed);
    const std::optional<qint64> copied = markTime(log, LatencyMarks::imageOnClipboard);
    ASSERT_TRUE(pressed && painted && confirmed && copied) << qPrintable(log);
    EXPECT_GE(*pressed, m_keySentAt);
    EXPECT_LE(*pressed, *painted);
    EXPECT_GE(*confirmed, m_shutterClickedAt);
    EXPECT_LE(*confirmed, *copied);
    // Each step between the key and the first paint is marked, in the order the road takes them.
    qsizetype previous = log.indexOf(LatencyMarks::line(LatencyMarks::hotKeyPressed, *pressed));
    for (const char* step : {LatencyMarks::screenGrabStarted, LatencyMarks::screenGrabDone,
                             LatencyMarks::frozenPictureReady, LatencyMarks::overlayWindowShown,
                             LatencyMarks::annotationLayerShown, LatencyMarks::bottomToolbarShown,
                             LatencyMarks::companionWindowsShown, LatencyMarks::windowLevelsApplied,
                             LatencyMarks::overlayFirstPaint}) {
        const qsizetype at = log.indexOf(QStringLiteral("latency %1 ").arg(QLatin1String(step)));
        EXPECT_GT(at, previous) << step << " is missing or out of order\n" << qPrintable(log);
        previous = at;
    }
    RecordProperty("overlayAfterKeyMs", std::to_string(*painted - *pressed));
    RecordProperty("clipboardAfterClickMs", std::to_string(*copied - m_shutterClickedAt));
}

TEST_F(ScreenshotRoadTest, TheNewCaptureHeadsThePopoverListWithItsThumbnail)
{
    // A capture taken yesterday is already in the library.
    ASSERT_TRUE(QDir().mkpath(libraryFolder()));
    const QString older = QDir(libraryFolder()).filePath(QStringLiteral("Screen Shot 2026-01-05 at 9.15.00 AM.png"));
    QImage olderPicture(480, 300, QImage::Format_RGB32);
    olderPicture.fill(olderCaptureColour);
    ASSERT_TRUE(olderPicture.save(older));
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(olderFile.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    olderFile.close();

    // The list is what a signed-in user's popover shows.
    tests::answerAsTheCloudService(m_api);
    ASSERT_NO_FATAL_FAILURE(startOrvelSignedIn());
    const QString file = takeScreenshotAlongTheRoad();
    ASSERT_FALSE(file.isEmpty());

    // Nothing magenta or green is left on the screen but the thumbnails.
    QImage plain(screenSize, QImage::Format_RGB32);
    plain.fill(QColor(60, 60, 60));
    showOnRootWindow(plain);

    ASSERT_TRUE(tests::openPopover(m_desktop, tests::orvelInstanceName())) << qPrintable(output());
    const qint64 shownAt = QDateTime::currentMSecsSinceEpoch();

    std::optional<QRect> newest;
    std::optional<QRect> earlier;
    const bool listed = processEventsUntil(
        [&] {
            const QImage screen = tests::grabScreen(m_desktop);
            newest = tests::thumbnailArea(screen, isMagentaLike);
            earlier = tests::thumbnailArea(screen, isOlderCaptureGreen);
            return newest && earlier;
        },
        10s);
    ASSERT_TRUE(listed) << "thumbnails on screen: new " << newest.has_value() << ", older " << earlier.has_value();
    EXPECT_TRUE(readsBefore(*newest, *earlier))
        << "the new capture is listed first: new at " << newest->y() << "," << newest->x() << ", older at "
        << earlier->y() << "," << earlier->x();
    RecordProperty("thumbnailAfterPopoverMs", std::to_string(QDateTime::currentMSecsSinceEpoch() - shownAt));
}

TEST_F(ScreenshotRoadTest, SignedInTheShutterUploadsTheFileAndCopiesItsLinkInsteadOfThePicture)
{
    tests::answerAsTheCloudService(m_api);
    ASSERT_NO_FATAL_FAILURE(startOrvelSignedIn());
    const QString baseURL = m_api.baseURL();
    const QString file = takeScreenshotAlongTheRoad();
    ASSERT_FALSE(file.isEmpty());
    expectDraggedPixels(QImage(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString remoteName = QString::fromLatin1(QCryptographicHash::hash(saved.readAll(), QCryptographicHash::Md5).toHex())
                               + QStringLiteral(".png");

    const auto sawRequest = [&](const QByteArray& method, const QByteArray& path) {
        const QList<testing::LoopbackHttpServer::Request>& requests = m_api.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const testing::LoopbackHttpServer::Request& request) {
            return request.method == method && request.path == path;
        });
    };
    EXPECT_TRUE(processEventsUntil([&] {
        return sawRequest("POST", "/api/v1/upload/start") && sawRequest("PUT", "/put/" + remoteName.toLatin1());
    })) << "the upload never reached the server\n" << qPrintable(output());
    const QByteArray link = runForBytes(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                                  QStringLiteral("-o")});
    EXPECT_EQ(link, (baseURL + QLatin1Char('/') + remoteName).toLatin1()) << "the link on the content host";
    EXPECT_FALSE(clipboardTargets().contains(QStringLiteral("image/png"))) << "signed in, the link is what gets copied";
    EXPECT_FALSE(notified(QStringLiteral("Screenshot copied to the clipboard")));
}

// The same road without the mouse after the drag: the keys of the scene.
TEST_F(ScreenshotRoadTest, ReturnTakesTheScreenshotOfTheDraggedPixels)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    const QStringList before = screenShots();
    ASSERT_TRUE(typeOverTheDraggedSelection(Backdrop::image(), QStringLiteral("Return")));

    const QString file = newScreenShot(before);
    ASSERT_FALSE(file.isEmpty());
    expectDraggedPixels(QImage(file));
    EXPECT_TRUE(overlayCloses()) << "the overlay stays";
}

// Copying is not sharing: signed in, the copy key still puts the image on
// the clipboard, keeps the file in the library and uploads nothing.
TEST_F(ScreenshotRoadTest, ControlCCopiesTheDraggedPixelsEvenSignedIn)
{
    ASSERT_NO_FATAL_FAILURE(startOrvelSignedIn());
    const QStringList before = screenShots();
    ASSERT_TRUE(typeOverTheDraggedSelection(Backdrop::image(), QStringLiteral("ctrl+c")));

    QStringList targets;
    ASSERT_TRUE(processEventsUntil([&] { return (targets = clipboardTargets()).contains(QStringLiteral("image/png")); }))
        << qPrintable(targets.join(QLatin1Char(' '))) << "\n" << qPrintable(output());
    const QImage copied = clipboardImage().convertToFormat(QImage::Format_RGB32);
    expectDraggedPixels(copied);
    const QString file = newScreenShot(before);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), copied);
    EXPECT_TRUE(overlayCloses()) << "the overlay stays";
    // An upload would ask the cloud service to take the file.
    processEventsFor(1s);
    for (const testing::LoopbackHttpServer::Request& request : m_api.requests())
        EXPECT_EQ(request.method, "GET") << request.path.constData();
}

TEST_F(ScreenshotRoadTest, TabPinsTheSelectionAtItsRectangle)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_TRUE(typeOverTheDraggedSelection(Backdrop::image(), QStringLiteral("Tab")));

    // The pinned picture opens as an editor window over the place it was taken from.
    QStringList frames;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            frames.clear();
            for (const QString& id : m_desktop.visibleWindows(QStringLiteral(".*"))) {
                const std::optional<QRect> frame = m_desktop.windowFrame(id);
                if (frame == draggedSelection)
                    return true;
                if (frame)
                    frames << QStringLiteral("%1, %2, %3 x %4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
            }
            return false;
        },
        30s))
        << "no window at the selection; windows at " << qPrintable(frames.join(QStringLiteral("; "))) << "\n"
        << qPrintable(output());
    EXPECT_TRUE(overlayCloses()) << "the overlay stays";
}

TEST_F(ScreenshotRoadTest, ControlTCopiesTheTextOfTheSelection)
{
    // A line of print inside the selection.
    QImage backdrop = Backdrop::image();
    QPainter(&backdrop).drawImage(draggedSelection.topLeft() + QPoint(40, 40),
                                  testing::renderedText({QStringLiteral("Orvel reads print")}, 40,
                                                        draggedSelection.width() - 80));
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_TRUE(typeOverTheDraggedSelection(backdrop, QStringLiteral("ctrl+t")));

    QString text;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            text = QString::fromUtf8(runForBytes(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                                          QStringLiteral("clipboard"),
                                                                          QStringLiteral("-o")}));
            return text.contains(QStringLiteral("reads print"));
        },
        60s))
        << "the clipboard holds \"" << qPrintable(text) << "\"\n" << qPrintable(output());
    EXPECT_TRUE(overlayCloses()) << "the overlay stays";
}

} // namespace
} // namespace orvel
