// The road of one recording through the real program, on a desktop of the
// test's own (Xvfb, openbox, the trayer tray) with a sound server of its own:
// the select-area hot key opens the overlay, an arrow is drawn on the
// selection, Return records it and the stop key typed through XTEST ends the
// recording; the movie lands in the library. Signed in, a small area's movie
// goes on to the cloud service on the loopback server, its link to the
// clipboard and its thumbnail to the popover. What the user gets is read from
// outside: the movie file, its frames, the share states, the clipboard, the
// screen and the program's log.

#include "app/shell/tests/DesktopReading.h"
#include "app/shell/tests/FakeNotificationServer.h"
#include "app/shell/tests/LoopbackCloudService.h"
#include "app/shell/tests/OrvelProcess.h"

#include "app/capture/CaptureWindowTitles.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/onboarding/CardWindow.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PrivateDesktop.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/SoundListener.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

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
// A small area, made by dragging the bottom-right knob of the first
// selection: at medium quality its movie has a pixel a point, at most.
constexpr QRect smallArea(390, 300, 400, 300);
// The screen under the selection: one colour that nothing of the program has.
const QColor backdropColour(20, 110, 150);

const QRegularExpression screenCastName(
    QStringLiteral(R"(^Screen Cast \d{4}-\d{2}-\d{2} at \d{1,2}\.\d{2}\.\d{2} (AM|PM)( \d+)?\.mp4$)"));

class RecordingRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_desktop.isRunning());
        ASSERT_TRUE(m_sound.isRunning());
        ASSERT_TRUE(m_scratch.isValid());
        // The settings this test stores go to its own home.
        UserDefaults::resetStandard();
        // Every recorded pixel, as the screen shows it.
        setVideoQuality(QStringLiteral("high"));
    }

    static void setVideoQuality(const QString& quality)
    {
        UserDefaults::standard().setValue(QStringLiteral("videoQuality"), quality);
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

    // The whole screen shows the colour, under every window.
    void fillScreen(const QColor& colour)
    {
        QImage picture(screenSize, QImage::Format_RGB32);
        picture.fill(colour);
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

    // The select-area hot key at the pointer's resting place opens the
    // overlay, and its key chooses a video.
    void openOverlayForAVideo() const
    {
        moveMouse(pointerAtHotKey);
        key(QStringLiteral("ctrl+shift+6"));
        ASSERT_TRUE(processEventsUntil([&] { return sceneWindowShows(CaptureWindowTitles::bottomToolbar); }, 30s))
            << qPrintable(output());
        key(QStringLiteral("v"));
    }

    // Return records the selection and the stop key ends the recording.
    void recordTwoSeconds() const { recordUntilTheKey(QStringLiteral("ctrl+period")); }

    // The microphone key as on a fresh home: the default microphone goes on,
    // which the stored settings show once the toolbar does.
    void switchTheMicrophoneOn() const
    {
        key(QStringLiteral("m"));
        QFile stored(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("orvel/settings.json")));
        ASSERT_TRUE(processEventsUntil(
            [&] {
                stored.close();
                return stored.open(QIODevice::ReadOnly) && stored.readAll().contains("\"audioInput\"");
            },
            30s))
            << qPrintable(output());
    }

    // A fresh start's overlay records two seconds with the microphone that its
    // key switched on; the movie is in the library.
    void recordWithTheMicrophoneOn(QString& movie)
    {
        ASSERT_NO_FATAL_FAILURE(startOrvel());
        ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
        ASSERT_NO_FATAL_FAILURE(switchTheMicrophoneOn());
        ASSERT_NO_FATAL_FAILURE(recordTwoSeconds());
        movie = recordedMovie();
        ASSERT_FALSE(movie.isEmpty());
    }

    // The milliseconds from one of the recording's milestones to a later one,
    // as the program's log marks them.
    std::optional<qint64> millisecondsBetween(const char* from, const char* to) const
    {
        const auto markAt = [log = output()](const char* milestone) -> std::optional<qint64> {
            const QRegularExpressionMatch found
                = QRegularExpression(QStringLiteral(R"(latency %1 (\d+))").arg(QLatin1String(milestone))).match(log);
            return found.hasMatch() ? std::optional(found.captured(1).toLongLong()) : std::nullopt;
        };
        const std::optional<qint64> earlier = markAt(from);
        const std::optional<qint64> later = markAt(to);
        if (!earlier || !later)
            return std::nullopt;
        return *later - *earlier;
    }

    // The tone is heard from the movie's first moment to its end.
    static void expectTheToneThroughout(const QString& movie)
    {
        const std::optional<testing::MovieSound> heard = testing::movieSound(movie);
        ASSERT_TRUE(heard) << "the movie is silent";
        EXPECT_LT(heard->firstSound, 0.1);
        EXPECT_LT(heard->longestSilence, 0.05);
    }

    // Return records the selection for two seconds, then the keys are typed
    // (none: the recording goes on).
    void recordUntilTheKey(const QString& keys) const
    {
        key(QStringLiteral("Return"));
        // The recorder takes a moment to start: two seconds of movie from its
        // first frame.
        const QString firstFrameMark = QStringLiteral("latency ") + QLatin1String(LatencyMarks::firstFrameInMovie);
        ASSERT_TRUE(processEventsUntil([&] { return output().contains(firstFrameMark); }, 30s)) << qPrintable(output());
        processEventsFor(2s);
        if (!keys.isEmpty())
            key(keys);
    }

    // The program asked to end ends well, the movie of its recording in the
    // library and nothing of it left behind.
    void expectTheEndWithTheMovieInTheLibrary()
    {
        EXPECT_EQ(m_orvel->waitForExit(), 0) << qPrintable(output());
        EXPECT_TRUE(testing::sanitizerClean(m_orvel->output())) << qPrintable(m_orvel->output());
        m_orvel.reset();

        const QStringList movies = screenCasts(libraryFolder());
        ASSERT_EQ(movies.size(), 1) << qPrintable(QDir(libraryFolder()).entryList().join(u' '));
        ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(QDir(libraryFolder()).filePath(movies.front()), selection.size()));
        EXPECT_TRUE(leftInTheInternalFolder().isEmpty()) << qPrintable(leftInTheInternalFolder().join(u' '));
    }

    // The recordings' files left in the program's internal folder.
    static QStringList leftInTheInternalFolder()
    {
        return QDir(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                        .filePath(QStringLiteral("orvel")))
            .entryList({QStringLiteral("Screen Cast *")}, QDir::Files);
    }

    // The recording in the library once the overlay has gone; empty when
    // none came.
    QString recordedMovie() const
    {
        QString movie;
        EXPECT_TRUE(processEventsUntil(
            [&] {
                const QStringList found = screenCasts(libraryFolder());
                if (!found.isEmpty())
                    movie = QDir(libraryFolder()).filePath(found.constFirst());
                return !movie.isEmpty() && !sceneWindowShows(CaptureWindowTitles::overlay);
            },
            30s))
            << qPrintable(output());
        return movie;
    }

    // The finished movie is complete once ffprobe reads its length.
    void expectTwoSecondsOfMovie(const QString& movie, const QSize& size) const
    {
        std::optional<testing::ProbedMovie> probed;
        ASSERT_TRUE(processEventsUntil([&] { return (probed = testing::probeMovie(movie)) && probed->videoFrames > 0; },
                                       30s))
            << qPrintable(movie) << "\n" << qPrintable(output());
        EXPECT_EQ(probed->videoSize, size);
        EXPECT_GE(probed->durationSeconds, 1.5);
        EXPECT_LE(probed->durationSeconds, 4.0);
    }

    // The movie's share state as the program stored it; empty while none is.
    static QString storedShareState(const QString& movie)
    {
        QFile states(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                         .filePath(QStringLiteral("orvel/share_states.json")));
        if (!states.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue record : QJsonDocument::fromJson(states.readAll()).array()) {
            if (record[QLatin1String("id")].toString() == movie)
                return record[QLatin1String("state")].toString();
        }
        return {};
    }

    bool sawRequest(const QByteArray& method, const QByteArray& path) const
    {
        const QList<testing::LoopbackHttpServer::Request>& requests = m_api.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const testing::LoopbackHttpServer::Request& request) {
            return request.method == method && request.path == path;
        });
    }

    // Another program that listens to the microphone, as a desktop's own use does.
    testing::SoundListener listeningToTheMicrophone() const
    {
        return testing::SoundListener(m_sound, testing::PrivateSoundServer::microphoneName());
    }

    static QString libraryFolder()
    {
        return QDir(qEnvironmentVariable("XDG_PICTURES_DIR")).filePath(QStringLiteral("Orvel"));
    }

    // Made before the desktop, whose programs take the environment it sets:
    // each test's program starts without the selection, settings, library or
    // account key an earlier test of the process left.
    testing::FreshHome m_home;
    testing::PrivateDesktop m_desktop{{.screenSize = screenSize, .tray = true}};
    // Its microphone hears a tone.
    testing::PrivateSoundServer m_sound{440};
    QTemporaryDir m_scratch;
    testing::LoopbackHttpServer m_api;
    std::unique_ptr<tests::OrvelProcess> m_orvel;
};

TEST_F(RecordingRoadTest, SignedOutTheAreaWithItsArrowIsRecordedUntilTheStopKey)
{
    ASSERT_NO_FATAL_FAILURE(fillScreen(backdropColour));
    ASSERT_NO_FATAL_FAILURE(startOrvel());

    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    key(QStringLiteral("a"));
    processEventsFor(300ms);
    tests::dragInSteps(m_desktop, arrowTail, arrowHead);
    processEventsFor(300ms);

    ASSERT_NO_FATAL_FAILURE(recordTwoSeconds());

    // Signed out with no after-recording action stored, the movie only moves
    // into the library.
    const QString movie = recordedMovie();
    ASSERT_FALSE(movie.isEmpty());
    // The recording starts once and stops once. Every change of the scene's
    // state posts one of the two, so the overlay's opening (hidden to
    // selection) came first as "not recording".
    EXPECT_EQ(postedStates(), (QStringList{QStringLiteral("screencastStopped"), QStringLiteral("screencastStarted"),
                                           QStringLiteral("screencastStopped")}))
        << qPrintable(output());

    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, selection.size()));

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

// The first recording of a fresh home has the sound of the microphone that
// the toolbar's key switched on, as the toolbar shows it at the record press,
// from its first moment: a microphone in use gives its sound at once.
TEST_F(RecordingRoadTest, AFreshHomesFirstRecordingHearsTheMicrophoneItsKeySwitchedOn)
{
    testing::SoundListener desktop = listeningToTheMicrophone();
    ASSERT_TRUE(desktop.hears());
    QString movie;
    ASSERT_NO_FATAL_FAILURE(recordWithTheMicrophoneOn(movie));
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, selection.size()));
    expectTheToneThroughout(movie);
}

// The microphone opens while the countdown runs: the recording starts as the
// countdown ends, not once the sound server has handed over its first sound,
// and its sound is there from the first frame on. A busy machine may be slow
// to start it, but not by another countdown as long as the one it ran (a
// busy machine stretches both); that a start waits nothing for a sound
// server held still, the recorders' own tests show.
TEST_F(RecordingRoadTest, WithACountdownTheRecordingStartsAsItEndsWithItsSound)
{
    constexpr int countdownSeconds = 3;
    UserDefaults::standard().setValue(QStringLiteral("timerBeforeScreencastSeconds"), countdownSeconds);
    UserDefaults::standard().synchronize();
    QString movie;
    ASSERT_NO_FATAL_FAILURE(recordWithTheMicrophoneOn(movie));
    const std::optional<qint64> countdown
        = millisecondsBetween(LatencyMarks::recordRequested, LatencyMarks::countdownEnded);
    const std::optional<qint64> startedAfter
        = millisecondsBetween(LatencyMarks::countdownEnded, LatencyMarks::firstFrameInMovie);
    ASSERT_TRUE(countdown && startedAfter) << qPrintable(output());
    EXPECT_GE(*countdown, countdownSeconds * 1000);
    EXPECT_LT(*startedAfter, *countdown) << "the recording waited after the countdown";
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, selection.size()));
    expectTheToneThroughout(movie);
}

// How much of the picture shows a tutorial card.
int cardPixels(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    int card = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            card += testing::isCloseTo(pixels.pixelColor(x, y), OnboardingViewController::backgroundColor, 16) ? 1 : 0;
    }
    return card;
}

// A fresh home's first capture in a recording mode shows the tutorial's card
// beside the area, which for the whole screen lies on it: the recording
// takes the card away first, so that no frame shows it, and it is gone for
// good with the scene.
TEST_F(RecordingRoadTest, TheTutorialCardOverAWholeScreenIsNotRecordedAndGoesWithTheScene)
{
    UserDefaults::standard().setValue(QStringLiteral("captureModeType"), QStringLiteral("screencast"));
    UserDefaults::standard().setObject(QStringLiteral("latestSelection"),
                                       QVariantMap{{QStringLiteral("x"), 0},
                                                   {QStringLiteral("y"), 0},
                                                   {QStringLiteral("width"), screenSize.width()},
                                                   {QStringLiteral("height"), screenSize.height()}});
    UserDefaults::standard().synchronize();
    ASSERT_NO_FATAL_FAILURE(fillScreen(backdropColour));
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    moveMouse(pointerAtHotKey);
    key(QStringLiteral("ctrl+shift+6"));
    ASSERT_TRUE(processEventsUntil([&] { return cardPixels(tests::grabScreen(m_desktop)) > 20000; }, 30s))
        << "no tutorial card came\n" << qPrintable(output());

    ASSERT_NO_FATAL_FAILURE(recordTwoSeconds());
    const QString movie = recordedMovie();
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, screenSize));
    for (const double second : {0.0, 1.0}) {
        const QImage frame = testing::movieFrameAt(movie, second);
        ASSERT_FALSE(frame.isNull());
        EXPECT_LT(cardPixels(frame), 100) << "the card is in the movie at " << second << " s";
    }
    EXPECT_LT(cardPixels(tests::grabScreen(m_desktop)), 100) << "the card stays on the desktop";
}

// A logout's SIGTERM while the area records: the recording is stopped as by
// its stop key and its movie reaches the library before the program ends.
TEST_F(RecordingRoadTest, TheSessionsEndDuringARecordingPutsItsMovieInTheLibraryFirst)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    ASSERT_NO_FATAL_FAILURE(recordUntilTheKey(QString()));

    m_orvel->terminate();
    expectTheEndWithTheMovieInTheLibrary();
}

// The session manager, or a user at Ctrl+C, asks again while the movie is
// being finished: the finish goes on, and the movie still reaches the library.
class RecordingRoadRepeatedEndTest : public RecordingRoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecordingRoadRepeatedEndTest, ASecondRequestToEndLetsTheMovieReachTheLibrary)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    ASSERT_NO_FATAL_FAILURE(recordUntilTheKey(QString()));

    m_orvel->terminate();
    // Once the recorder has begun to finish the movie.
    ASSERT_TRUE(m_orvel->waitForOutput(QStringLiteral("TASK REC: STOPPED"))) << qPrintable(output());
    ::kill(static_cast<pid_t>(m_orvel->processId()), GetParam());
    expectTheEndWithTheMovieInTheLibrary();
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordingRoadRepeatedEndTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// The sound server goes while the area records with the microphone (killed:
// what an unplugged microphone behind it or its restart does): the recording
// stops with the movie of what was recorded in the library, not left unseen
// until the next start.
TEST_F(RecordingRoadTest, AMicrophoneThatGoesAwayStopsTheRecordingWithItsMovieInTheLibrary)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    ASSERT_NO_FATAL_FAILURE(switchTheMicrophoneOn());
    ASSERT_NO_FATAL_FAILURE(recordUntilTheKey(QString()));

    ASSERT_EQ(::kill(static_cast<pid_t>(m_sound.processId()), SIGKILL), 0);

    const QString movie = recordedMovie();
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, selection.size()));
    EXPECT_TRUE(leftInTheInternalFolder().isEmpty()) << qPrintable(leftInTheInternalFolder().join(u' '));
}

// A kill while the area records leaves the movie's fragments; the next start
// rewrites them as a movie of what was recorded and puts it in the library.
TEST_F(RecordingRoadTest, AKillDuringARecordingLeavesItsMovieToTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    ASSERT_NO_FATAL_FAILURE(recordUntilTheKey(QString()));
    // The fragments of the seconds recorded reach the disk as they are done.
    processEventsFor(2s);

    ::kill(static_cast<pid_t>(m_orvel->processId()), SIGKILL);
    m_orvel->waitForExit();
    m_orvel.reset();
    EXPECT_TRUE(screenCasts(libraryFolder()).isEmpty());
    ASSERT_EQ(leftInTheInternalFolder().size(), 1);

    ASSERT_NO_FATAL_FAILURE(startOrvel());
    QString movie;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const QStringList found = screenCasts(libraryFolder());
            movie = found.isEmpty() ? QString() : QDir(libraryFolder()).filePath(found.front());
            return !movie.isEmpty();
        },
        30s))
        << qPrintable(output());
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, selection.size()));
    EXPECT_TRUE(processEventsUntil([&] { return leftInTheInternalFolder().isEmpty(); }, 10s))
        << qPrintable(leftInTheInternalFolder().join(u' '));
}

// Signed in, a small area at medium quality goes the whole road of a
// recording: the movie is uploaded, its page's link is copied, and the
// popover lists it with its thumbnail, read from the movie.
TEST_F(RecordingRoadTest, SignedInASmallAreaIsUploadedWithItsLinkCopiedAndListedWithItsThumbnail)
{
    setVideoQuality(QStringLiteral("medium"));
    tests::answerAsTheCloudService(m_api);
    ASSERT_TRUE(tests::storeAccountKey());
    ASSERT_NO_FATAL_FAILURE(fillScreen(backdropColour));
    ASSERT_NO_FATAL_FAILURE(startOrvel());

    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    // The bottom-right knob, a few steps at a time as a hand would.
    tests::dragInSteps(m_desktop, selection.bottomRight() + QPoint(1, 1), smallArea.bottomRight() + QPoint(1, 1));
    processEventsFor(300ms);

    ASSERT_NO_FATAL_FAILURE(recordTwoSeconds());
    const QString movie = recordedMovie();
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectTwoSecondsOfMovie(movie, smallArea.size()));

    // The upload ends, and the link of the movie's page is what the clipboard holds.
    QString state;
    EXPECT_TRUE(processEventsUntil([&] { return (state = storedShareState(movie)) == QLatin1String("uploaded"); }, 60s))
        << "the share state stays " << qPrintable(state) << "\n" << qPrintable(output());
    QFile movieFile(movie);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(movieFile.readAll(), QCryptographicHash::Md5).toHex());
    EXPECT_TRUE(sawRequest("PUT", "/put/" + hash.toLatin1() + ".mp4")) << "the movie never reached the server";
    EXPECT_EQ(tests::clipboardText(m_desktop), (m_api.baseURL() + QStringLiteral("/v") + hash + QStringLiteral(".mp4")).toLatin1());

    // Nothing of the backdrop's colour is left on the screen but the thumbnail.
    ASSERT_NO_FATAL_FAILURE(fillScreen(QColor(60, 60, 60)));
    ASSERT_TRUE(tests::openPopover(m_desktop, tests::orvelInstanceName())) << qPrintable(output());
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return tests::thumbnailArea(tests::grabScreen(m_desktop), [](QRgb pixel) {
                       return testing::isCloseTo(QColor(pixel), backdropColour, 24);
                   }).has_value();
        },
        10s))
        << "no thumbnail of the movie in the popover\n" << qPrintable(output());
}

// The area hot key while the area records, as a user who forgot the
// recording presses it: the recording goes on with its toolbar and keys, a
// notification says why no new area opens, and the stop key ends the
// recording with its movie in the library and nothing left behind.
TEST_F(RecordingRoadTest, TheAreaHotKeyDuringARecordingLeavesItAndSaysSo)
{
    const QString connection = QStringLiteral("notifications");
    testing::FakeNotificationServer notifications(
        QDBusConnection::connectToBus(m_desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                      connection),
        {QStringLiteral("body")});
    const auto disconnect = qScopeGuard([&] {
        notifications.stop();
        QDBusConnection::disconnectFromBus(connection);
    });
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(startOrvel());
    ASSERT_NO_FATAL_FAILURE(openOverlayForAVideo());
    ASSERT_NO_FATAL_FAILURE(recordUntilTheKey(QString()));

    key(QStringLiteral("ctrl+shift+6"));
    ASSERT_TRUE(processEventsUntil([&] { return !notifications.bodies().isEmpty(); }, 30s)) << qPrintable(output());
    EXPECT_TRUE(notifications.bodies().constFirst().contains(QStringLiteral("another capture")))
        << qPrintable(notifications.bodies().join(u'\n'));
    key(QStringLiteral("ctrl+period"));

    const QString movie = recordedMovie();
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_EQ(postedStates(), (QStringList{QStringLiteral("screencastStopped"), QStringLiteral("screencastStarted"),
                                           QStringLiteral("screencastStopped")}))
        << qPrintable(output());
    std::optional<testing::ProbedMovie> probed;
    ASSERT_TRUE(processEventsUntil([&] { return (probed = testing::probeMovie(movie)) && probed->videoFrames > 0; }, 30s))
        << qPrintable(output());
    EXPECT_EQ(probed->videoSize, selection.size());
    EXPECT_GE(probed->durationSeconds, 1.5);
    EXPECT_EQ(screenCasts(libraryFolder()).size(), 1);
    EXPECT_TRUE(leftInTheInternalFolder().isEmpty()) << qPrintable(leftInTheInternalFolder().join(u' '));
}

} // namespace
} // namespace orvel
