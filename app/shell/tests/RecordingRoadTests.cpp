// The road of one recording through the real program, on a desktop of the
// test's own (Xvfb, openbox, the trayer tray) with a sound server of its own:
// the select-area hot key opens the overlay, an arrow is drawn on the
// selection, Return records it and the stop key typed through XTEST ends the
// recording; the movie lands in the library. What the user gets is read from outside: the movie file, its
// frames, and the program's log.

#include "app/shell/tests/OrvelProcess.h"

#include "app/capture/CaptureWindowTitles.h"
#include "app/core/utilities/LatencyMarks.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PrivateDesktop.h"
#include "Platform/testing/PrivateSoundServer.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::processEventsFor;
using testing::processEventsUntil;

constexpr QSize screenSize(1280, 800);
// A fresh start has no latest selection: the overlay opens with 500 x 200
// around the pointer.
constexpr QPoint pointerAtHotKey(640, 400);
constexpr QRect selection(390, 300, 500, 200);
// The arrow, drawn inside the selection.
constexpr QPoint arrowTail(450, 450);
constexpr QPoint arrowHead(800, 340);
// The screen under the selection: one colour that nothing of the program has.
const QColor backdropColour(20, 110, 150);

const QRegularExpression screenCastName(
    QStringLiteral(R"(^Screen Cast \d{4}-\d{2}-\d{2} at \d{1,2}\.\d{2}\.\d{2} (AM|PM)( \d+)?\.mp4$)"));

class RecordingRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.isRunning());
        ASSERT_TRUE(m_sound.isRunning());
        ASSERT_TRUE(m_scratch.isValid());
        // Every recorded pixel, as the screen shows it.
        UserDefaults::standard().setValue(QStringLiteral("videoQuality"), QStringLiteral("high"));
        UserDefaults::standard().synchronize();
    }

    void TearDown() override
    {
        if (m_orvel) {
            m_orvel->terminate();
            EXPECT_EQ(m_orvel->waitForExit(), 0) << qPrintable(m_orvel->output());
            EXPECT_TRUE(testing::sanitizerClean(m_orvel->output())) << qPrintable(m_orvel->output());
        }
    }

    void startOrvel()
    {
        // Only the sound server's address: the rest of the environment is the
        // private desktop's.
        const QString pulseServer = QStringLiteral("PULSE_SERVER");
        const QMap<QString, QString> environment{{QStringLiteral("ORVEL_BASE_API_URL"), m_api.baseURL()},
                                                 {QStringLiteral("ORVEL_CONTENT_HOST"), m_api.baseURL()},
                                                 {pulseServer, m_sound.environment().value(pulseServer)}};
        m_orvel = std::make_unique<tests::OrvelProcess>(m_desktop, QStringList{QStringLiteral("--autostart")},
                                                        environment);
        ASSERT_TRUE(m_orvel->waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(output());
        ASSERT_TRUE(processEventsUntil([&] { return m_desktop.trayHoldsIconOf(tests::orvelInstanceName()); }, 30s))
            << qPrintable(output());
    }

    QString output() const { return m_orvel ? m_orvel->output() : QString(); }

    void xdotool(const QStringList& arguments) const { m_desktop.run(QStringLiteral("xdotool"), arguments); }
    void key(const QString& keys) const { xdotool({QStringLiteral("key"), keys}); }
    void moveMouse(QPoint point) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }

    void showBackdrop()
    {
        QImage picture(screenSize, QImage::Format_RGB32);
        picture.fill(backdropColour);
        const QString file = m_scratch.filePath(QStringLiteral("backdrop.png"));
        ASSERT_TRUE(picture.save(file));
        m_desktop.run(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    }

    bool sceneWindowShows(QLatin1StringView title) const
    {
        return !m_desktop.visibleWindows(QStringLiteral("^%1$").arg(title)).isEmpty();
    }

    // The state notifications the program posted, in order.
    QStringList postedStates() const
    {
        QStringList posted;
        static const QRegularExpression line(QStringLiteral("Posted (screencastStarted|screencastStopped)"));
        for (auto matches = line.globalMatch(output()); matches.hasNext();)
            posted.append(matches.next().captured(1));
        return posted;
    }

    static QStringList screenCasts(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.removeIf([](const QString& name) { return !screenCastName.match(name).hasMatch(); });
        return names;
    }

    testing::PrivateDesktop m_desktop{{.screenSize = screenSize, .tray = true}};
    testing::PrivateSoundServer m_sound;
    QTemporaryDir m_scratch;
    testing::LoopbackHttpServer m_api;
    std::unique_ptr<tests::OrvelProcess> m_orvel;
};

TEST_F(RecordingRoadTest, SignedOutTheAreaWithItsArrowIsRecordedUntilTheStopKey)
{
    ASSERT_NO_FATAL_FAILURE(showBackdrop());
    ASSERT_NO_FATAL_FAILURE(startOrvel());

    moveMouse(pointerAtHotKey);
    key(QStringLiteral("ctrl+shift+6"));
    ASSERT_TRUE(processEventsUntil([&] { return sceneWindowShows(CaptureWindowTitles::bottomToolbar); }, 30s))
        << qPrintable(output());
    key(QStringLiteral("v"));
    key(QStringLiteral("a"));
    processEventsFor(300ms);
    moveMouse(arrowTail);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        moveMouse(arrowTail + (arrowHead - arrowTail) * step / 8);
        processEventsFor(30ms);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    processEventsFor(300ms);

    key(QStringLiteral("Return"));
    // The recorder takes a moment to start: two seconds of movie from its
    // first frame.
    const QString firstFrameMark = QStringLiteral("latency ") + QLatin1String(LatencyMarks::firstFrameInMovie);
    ASSERT_TRUE(processEventsUntil([&] { return output().contains(firstFrameMark); }, 30s)) << qPrintable(output());
    processEventsFor(2s);
    key(QStringLiteral("ctrl+period"));

    // Signed out with no after-recording action stored, the movie only moves
    // into the library.
    const QString libraryFolder = QDir(qEnvironmentVariable("XDG_PICTURES_DIR")).filePath(QStringLiteral("Orvel"));
    QString movie;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const QStringList found = screenCasts(libraryFolder);
            if (!found.isEmpty())
                movie = QDir(libraryFolder).filePath(found.constFirst());
            return !movie.isEmpty() && !sceneWindowShows(CaptureWindowTitles::overlay);
        },
        30s))
        << qPrintable(output());
    // The recording starts once and stops once. Every change of the scene's
    // state posts one of the two, so the overlay's opening (hidden to
    // selection) came first as "not recording".
    EXPECT_EQ(postedStates(), (QStringList{QStringLiteral("screencastStopped"), QStringLiteral("screencastStarted"),
                                           QStringLiteral("screencastStopped")}))
        << qPrintable(output());

    // The finished movie is complete once ffprobe reads its length.
    std::optional<testing::ProbedMovie> probed;
    ASSERT_TRUE(processEventsUntil([&] { return (probed = testing::probeMovie(movie)) && probed->videoFrames > 0; },
                                   30s))
        << qPrintable(movie) << "\n" << qPrintable(output());
    EXPECT_EQ(probed->videoSize, selection.size());
    EXPECT_GE(probed->durationSeconds, 1.5);
    EXPECT_LE(probed->durationSeconds, 4.0);

    // The area as it is, without dimming or toolbar: the backdrop and the
    // arrow's pixels, nothing else.
    const QImage frame = testing::movieFrameAt(movie, 1.0).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), selection.size());
    int backdrop = 0;
    int arrow = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            if (testing::isCloseTo(pixel, backdropColour, 16))
                ++backdrop;
            else
                ++arrow;
        }
    }
    const int all = frame.width() * frame.height();
    EXPECT_GT(backdrop, all * 9 / 10) << "the area is dimmed or covered";
    EXPECT_GT(arrow, 500) << "no arrow in the movie";
    const QColor onTheArrow = frame.pixelColor((arrowTail + arrowHead) / 2 - selection.topLeft());
    EXPECT_FALSE(testing::isCloseTo(onTheArrow, backdropColour, 40)) << "the arrow's middle shows the backdrop";
    // Corners of the area are backdrop: no border or toolbar inside it.
    for (const QPoint corner : {QPoint(2, 2), QPoint(frame.width() - 3, 2), QPoint(2, frame.height() - 3),
                                QPoint(frame.width() - 3, frame.height() - 3)})
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(corner), backdropColour, 16)) << corner.x() << "," << corner.y();
}

} // namespace
} // namespace orvel
