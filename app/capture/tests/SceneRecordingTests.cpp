#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"
#include "app/capture/ScreenshotTaker.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/NotificationNames.h"
#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/DockManager.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/library/ScreenCaptureStore.h"

#include "app/recording/ScreenRecorderHotKeys.h"
#include "app/recording/ScreencastScene.h"
#include "app/recording/TimerView.h"
#include "app/recording/WebcamPicture.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/FakeShareStates.h"
#include "app/testing/ManualTimers.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/input/KeyboardFocus.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/HeldProcess.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"
#include "Platform/testing/ServerPaintedWindow.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/SmallFileSystem.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace orvel {
namespace {

const QRectF selection(220, 150, 160, 100);

// The scene over the fixture's services, with the state notifications it posts.
class SceneRecordingTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        SceneActionsTest::SetUp();
        // A finished movie moves into the library, or opens in the video
        // editor after the trim key.
        ServiceContainer& container = ServiceContainer::shared();
        container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
        container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
        container.registerInstance<ShareStatesService>(QStringLiteral("shareStatesService"),
                                                       std::make_shared<testing::FakeShareStates>());
        for (const QString& name : {NotificationNames::screencastStarted, NotificationNames::screencastStopped})
            m_observers.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const Notification&) { posted.append(name); }));
    }

    // Takes a grab of the screen through the scene's screenshot taker and
    // waits for it: a grab asked for before it, as an area selection asks
    // for one, has come back by then.
    bool waitForAScreenGrab()
    {
        const auto grabbed = std::make_shared<bool>(false);
        scene->screenshotTaker().captureRect(&screen(), 1, std::nullopt, std::nullopt, QRectF(0, 0, 8, 8),
                                             [grabbed](const ScreenshotTaker::ScreenshotResult&) { *grabbed = true; });
        return waitFor([grabbed] { return *grabbed; });
    }

    // The recorder runs, and the scene has heard it: the recording's frame shows.
    bool recorderRuns() const
    {
        const SelectionWindowController* overlay = scene->windows().selectionController();
        return overlay && !overlay->selectionView()->isBorderHidden();
    }

    // A recording that runs: paused and resumed, so that no start of the
    // recorder is pending.
    void runRecording()
    {
        scene->setState(ScreenCaptureState::paused);
        scene->setState(ScreenCaptureState::recording);
        posted.clear();
    }

    // A recording scene whose alerts are real dialogs; the test machine has
    // no camera.
    void showSelectionTellingOfAMissingCamera()
    {
        ServiceContainer::shared().registerType<AlertsPresenterService, AlertsPresenter>(
            QStringLiteral("alertsPresenterService"));
        inputSettings->setCaptureMode(CaptureModeType::screencast);
        showSelection(selection);
    }

    // W's camera, and the alert that tells it is missing once the devices
    // are listed (none if it never comes).
    QPointer<QMessageBox> askForTheMissingCamera()
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        scene->inputs().toggleInputDevice(CaptureDeviceType::video);
        QPointer<QMessageBox> alert;
        waitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && !before.contains(box))
                    alert = box;
            }
            return !alert.isNull();
        });
        return alert;
    }

    // While the recording runs the alert is hidden and the recording's
    // windows are on top; it shows once the scene has ended.
    void expectAlertWaitsForTheSceneEnd(const QPointer<QMessageBox>& alert)
    {
        ASSERT_FALSE(alert.isNull());
        EXPECT_FALSE(alert->isVisible()) << "not over the recorded screen";
        EXPECT_TRUE(scene->windows().isFloating()) << "the recording's windows stay on top";
        scene->setState(ScreenCaptureState::hidden);
        ASSERT_FALSE(alert.isNull());
        EXPECT_TRUE(alert->isVisible()) << "told once the scene is gone";
        alert->reject();
    }

    QStringList posted;

private:
    std::vector<Cancellable> m_observers;
};

// A start that finds no screen for the selection, or no folder for the movie,
// records nothing: the scene closes and the alert says why.
struct FailedStartCase {
    const char* name;
    bool showsSelection;
    std::optional<FileSystemError> internalFolderFailure;
    QString alert;
};

class FailedStartTest : public SceneRecordingTest, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartTest, ClosesTheSceneAndSaysWhy)
{
    const FailedStartCase& row = GetParam();
    directories->internalFailure = row.internalFolderFailure;
    posted.clear();
    if (row.showsSelection) {
        inputSettings->setCaptureMode(CaptureModeType::screencast);
        showSelection(selection);
        posted.clear();
        scene->actions().recordButtonPressed();
    } else {
        scene->setState(ScreenCaptureState::recording);
    }

    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_EQ(alerts->errors, QStringList{row.alert});
    EXPECT_EQ(posted, (QStringList{NotificationNames::screencastStarted, NotificationNames::screencastStopped}));
    EXPECT_EQ(scene->windows().selectionController(), nullptr);
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(alerts->errors.size(), 1);
    EXPECT_EQ(posted.size(), 2);
    EXPECT_EQ(scene->screenRecorderHotKeys().hotKeys().stopScreencastHotkey, nullptr);
    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, FailedStartTest,
    ::testing::Values(
        FailedStartCase{"noSelection", false, std::nullopt,
                        QStringLiteral("The recording did not start: the screen of the selection is no longer there.")},
        FailedStartCase{"noInternalFolder", true, FileSystemError{QStringLiteral("The disk is gone.")},
                        QStringLiteral("The recording did not start: there is no folder to write the movie into. "
                                       "The disk is gone.")}),
    [](const ::testing::TestParamInfo<FailedStartCase>& testCase) { return std::string(testCase.param.name); });

// A real recording of the selection on the test's screen, driven by the
// recorder keys as a person presses them.
class RecordingKeysTest : public SceneRecordingTest {
protected:
    void SetUp() override
    {
        SceneRecordingTest::SetUp();
        ASSERT_TRUE(keyboard.isConnected());
        inputSettings->setCaptureMode(CaptureModeType::screencast);
    }

    const ScreenCaptureSceneHotKeys& keys() const { return scene->screenRecorderHotKeys().hotKeys(); }

    bool startRecording()
    {
        showSelection(selection);
        posted.clear();
        scene->actions().recordButtonPressed();
        return testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20));
    }

    // Return typed into a scene that holds the whole keyboard. A key typed
    // at once after it reaches the scene too, before it has heard the Return.
    void pressRecord()
    {
        showSelection(selection);
        posted.clear();
        ASSERT_TRUE(waitFor([&] { return scene->windows().holdsKeyboard(); }));
        keyboard.tap("Return");
    }

    bool waitForTheEnd()
    {
        return testing::processEventsUntil(
            [&] { return scene->state() == ScreenCaptureState::hidden && keys().stopScreencastHotkey == nullptr; },
            std::chrono::seconds(20));
    }

    void type(const std::vector<std::string_view>& modifiers, std::string_view key)
    {
        keyboard.type(modifiers, key);
        keyboard.sync();
    }

    QStringList movies() const { return tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")); }

    testing::OtherXClient keyboard;
};

TEST_F(RecordingKeysTest, TheStopKeyEndsTheRealTimeRecordingAndActsNoMoreAfterIt)
{
    EXPECT_EQ(keys().stopScreencastHotkey, nullptr) << "no key before the recording runs";
    ASSERT_TRUE(startRecording());
    EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
    EXPECT_EQ(timeTitles->title, QStringLiteral("00:00"));
    testing::processEventsFor(std::chrono::milliseconds(1200));

    type({"Control_L"}, "period");

    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(posted, (QStringList{NotificationNames::screencastStarted, NotificationNames::screencastStopped}));
    EXPECT_EQ(keys().stopAndTrimScreencastHotKey, nullptr);
    EXPECT_EQ(keys().pauseScreencastHotKey, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !movies().isEmpty(); }, std::chrono::seconds(10)));
    // Written to the internal folder, then moved into the library under its own name.
    EXPECT_EQ(movies(), QStringList{QStringLiteral("Screen Cast 2024-03-05 at 4.07.09 PM.mp4")});
    EXPECT_EQ(timeTitles->title, std::nullopt) << "the time leaves the status item";
    EXPECT_GE(timeTitles->resets, 1);
    EXPECT_FALSE(scene->options().trimVideoAfterScreencast);
    EXPECT_EQ(analytics->count(ActionType::stopRecording), 1);

    type({"Control_L"}, "period");
    type({"Control_L"}, "p");
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(posted.size(), 2);
    EXPECT_EQ(analytics->count(ActionType::stopRecording), 1);
    EXPECT_TRUE(alerts->errors.isEmpty());
}

TEST_F(RecordingKeysTest, ThePauseKeyTogglesOnceWhenHeldAndTheTrimKeyStopsForTrimmingInRealTime)
{
    ASSERT_TRUE(startRecording());

    keyboard.press("Control_L");
    keyboard.press("p");
    keyboard.sync();
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::paused; }));
    // Longer than the server's auto-repeat delay.
    testing::processEventsFor(std::chrono::milliseconds(1200));
    keyboard.release("p");
    keyboard.release("Control_L");
    keyboard.sync();
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(scene->state(), ScreenCaptureState::paused) << "a held key toggles once";

    type({"Control_L"}, "p");
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::recording; }));
    EXPECT_NE(keys().stopScreencastHotkey, nullptr) << "the keys stay while paused and after";

    type({"Control_L", "Shift_L"}, "period");

    ASSERT_TRUE(waitForTheEnd());
    // The finished movie opens for trimming instead of going into the library.
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return scene->finishedRecording().videoEditorWindowController() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_FALSE(scene->options().trimVideoAfterScreencast);
}

// A stop, a stop for trimming or a pause pressed just after Return, before
// the recorder runs (which takes a moment, and long on a busy machine), is
// carried out once it runs: pressed with Return, while the scene still holds
// the whole keyboard, or once the scene has let it go.
TEST_F(RecordingKeysTest, AStopPressedBeforeTheRecorderRunsEndsTheRecordingOnceItRuns)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> modifiers;
        bool withReturn;
        bool trims;
    };
    const Case cases[] = {
        {"stop with Return", {"Control_L"}, true, false},
        {"stop while the recorder starts", {"Control_L"}, false, false},
        {"stop for trimming while the recorder starts", {"Control_L", "Shift_L"}, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const qsizetype moviesBefore = movies().size();
        ASSERT_NO_FATAL_FAILURE(pressRecord());
        if (!row.withReturn) {
            keyboard.sync();
            ASSERT_TRUE(waitFor([&] { return !scene->windows().holdsKeyboard(); }));
            ASSERT_FALSE(recorderRuns());
        }
        type(row.modifiers, "period");

        ASSERT_TRUE(waitForTheEnd()) << "the recording stopped";
        if (row.trims) {
            EXPECT_TRUE(testing::processEventsUntil(
                [&] { return scene->finishedRecording().videoEditorWindowController() != nullptr; },
                std::chrono::seconds(10)));
        } else {
            EXPECT_TRUE(testing::processEventsUntil([&] { return movies().size() == moviesBefore + 1; },
                                                    std::chrono::seconds(10)));
        }
        EXPECT_TRUE(alerts->errors.isEmpty()) << qPrintable(alerts->errors.join(u'\n'));
    }
    EXPECT_EQ(analytics->count(ActionType::stopRecording), 3);
}

// A pause pressed with Return holds the recording from its start: the time
// until the resume is not in the movie.
TEST_F(RecordingKeysTest, APausePressedWithTheRecordPressHoldsTheRecordingFromItsStart)
{
    ASSERT_NO_FATAL_FAILURE(pressRecord());
    type({"Control_L"}, "p");
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20)));
    EXPECT_EQ(scene->state(), ScreenCaptureState::paused);
    constexpr std::chrono::milliseconds held(2500);
    testing::processEventsFor(held);
    type({"Control_L"}, "p");
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::recording; }));
    testing::processEventsFor(std::chrono::milliseconds(1000));
    type({"Control_L"}, "period");

    ASSERT_TRUE(waitForTheEnd());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !movies().isEmpty(); }, std::chrono::seconds(10)));
    const std::optional<testing::ProbedMovie> probed
        = testing::probeMovie(QDir(directories->library).filePath(movies().front()));
    ASSERT_TRUE(probed);
    EXPECT_LT(probed->durationSeconds, 2.0) << "the second after the resume, not the pause before it";
}

// Before a recording, by its countdown or its start, the header and the size
// control leave and the frozen picture gives way to the live screen. Escape
// stays for the countdown, which it stops; the record press takes the keys
// (below).
struct RecordingPreludeCase {
    const char* name;
    void (*begin)(ScreenCaptureScene&);
};

class RecordingPreludeTest : public SceneRecordingTest, public ::testing::WithParamInterface<RecordingPreludeCase> {};

TEST_P(RecordingPreludeTest, ClearsTheSelectionForTheLiveScreen)
{
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    ASSERT_TRUE(scene->windows().selectionController()->selectionView()->showsInitialImage());
    posted.clear();

    GetParam().begin(*scene);

    EXPECT_EQ(scene->windows().selectionHeaderWindowController(), nullptr);
    EXPECT_EQ(scene->windows().sizeControlWindowController(), nullptr);
    ASSERT_NE(scene->windows().selectionController(), nullptr);
    EXPECT_FALSE(scene->windows().selectionController()->selectionView()->showsInitialImage());
    EXPECT_NE(scene->windows().toolbarWindowController(), nullptr);
    EXPECT_NE(scene->windows().annotationWindowController(), nullptr);
    EXPECT_FALSE(scene->windows().annotationWindowController()->contentViewController()->hasHotKeys())
        << "the annotation keys go before the recording";
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    EXPECT_TRUE(posted.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, RecordingPreludeTest,
    ::testing::Values(
        RecordingPreludeCase{"countdown",
                             [](ScreenCaptureScene& scene) {
                                 scene.startCountdownBeforeRecording(3, QStringLiteral("Button Click"));
                             }},
        RecordingPreludeCase{"recordingStart",
                             [](ScreenCaptureScene& scene) { scene.screencastWillStart(selection); }}),
    [](const ::testing::TestParamInfo<RecordingPreludeCase>& testCase) { return std::string(testCase.param.name); });

// The movies handed on to become GIFs.
class MoviesForGIFs final : public GIFConverterFlowService {
public:
    void convertVideoToGIF(const QUrl& url, GIFConversionMode, const std::optional<QRectF>&, int, int) override
    {
        movies.append(url);
    }

    QList<QUrl> movies;
};

// The toolbar's microphone is what the record press records. One that the
// sound server cannot give (this one it has never heard of) is said as the
// recording starts, and nothing is recorded without it; a GIF, which has no
// sound and shows no microphone, never opens it and is recorded.
struct ChosenMicrophoneCase {
    const char* name;
    CaptureModeType mode;
    bool records;
};

class ChosenMicrophoneTest : public SceneRecordingTest, public ::testing::WithParamInterface<ChosenMicrophoneCase> {};

TEST_P(ChosenMicrophoneTest, IsRecordedOrSaidToBeMissing)
{
    const ChosenMicrophoneCase& row = GetParam();
    const testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    const auto gifs = std::make_shared<MoviesForGIFs>();
    ServiceContainer::shared().registerInstance<GIFConverterFlowService>(QStringLiteral("gifConverterFlowService"), gifs);
    const CaptureDevice microphone{QStringLiteral("orvel-tests-unheard-of-microphone"), QStringLiteral("Unheard of")};
    devices->attached[CaptureDeviceType::audio] = {microphone};
    inputSettings->setCaptureMode(row.mode);
    inputSettings->setDeviceID(microphone.uniqueID, CaptureDeviceType::audio);
    showSelection(selection);
    posted.clear();

    scene->actions().recordButtonPressed();
    const std::chrono::seconds busyMachine(20);
    if (row.records) {
        ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, busyMachine))
            << qPrintable(alerts->errors.join(u'\n'));
        scene->stopScreencast();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !gifs->movies.isEmpty(); }, busyMachine));
        EXPECT_TRUE(alerts->errors.isEmpty()) << qPrintable(alerts->errors.join(u'\n'));
        return;
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return scene->state() == ScreenCaptureState::hidden; }, busyMachine));
    ASSERT_EQ(alerts->errors.size(), 1);
    // Named as the microphone menu names it, not by the sound server's name for it.
    EXPECT_TRUE(alerts->errors.front().contains(microphone.name)) << qPrintable(alerts->errors.front());
    EXPECT_EQ(posted, (QStringList{NotificationNames::screencastStarted, NotificationNames::screencastStopped}));
    EXPECT_EQ(scene->screenRecorderHotKeys().hotKeys().stopScreencastHotkey, nullptr);
    EXPECT_TRUE(QDir(directories->internal).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, ChosenMicrophoneTest,
    ::testing::Values(ChosenMicrophoneCase{"movie", CaptureModeType::screencast, false},
                      ChosenMicrophoneCase{"gif", CaptureModeType::gif, true}),
    [](const ::testing::TestParamInfo<ChosenMicrophoneCase>& testCase) { return std::string(testCase.param.name); });

// A disk that fills while the selection records: the recording stops by
// itself at the movie's next write, rather than running on unwritten until
// the stop; what was written stays, and the alert says that the disk is full
// and where the movie is.
TEST_F(SceneRecordingTest, ADiskThatFillsStopsTheRecordingAndSaysWhereItsMovieIs)
{
    const testing::SmallFileSystem disk(directories->internal, 4096);
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.refusal());
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    posted.clear();
    scene->actions().recordButtonPressed();
    const std::chrono::seconds busyMachine(20);
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));
    // Once the first second of movie is on the disk.
    const QDir internal(directories->internal);
    QString unfinished;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            const QStringList parts = internal.entryList({QStringLiteral("Screen Cast *.part")}, QDir::Files);
            unfinished = parts.isEmpty() ? QString() : internal.filePath(parts.front());
            return !unfinished.isEmpty() && QFileInfo(unfinished).size() > 4096;
        },
        busyMachine));

    disk.fill();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !alerts->errors.isEmpty(); }, busyMachine))
        << "the recording runs on over a full disk";
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(posted.first(), NotificationNames::screencastStarted);
    EXPECT_EQ(posted.last(), NotificationNames::screencastStopped);
    ASSERT_EQ(alerts->errors.size(), 1);
    EXPECT_TRUE(alerts->errors.front().contains(QStringLiteral("The disk is full"))) << qPrintable(alerts->errors.front());
    EXPECT_TRUE(alerts->errors.front().contains(unfinished)) << qPrintable(alerts->errors.front());
    EXPECT_TRUE(QFileInfo::exists(unfinished));
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(alerts->errors.size(), 1);
}

// The camera shown in the recording fails while it runs (here it is pulled
// out): the alert says so in the camera's own words, the overlay goes, and
// the recording goes on without it, by either recorder, until the user stops
// it: its picture was part of the recorded screen, so the movie loses
// nothing that it had. (Made before the tests that hold the sound server
// still, whose recorder may still be waiting for it when the next one goes.)
class CameraFailureWhileRecordingTest : public SceneRecordingTest, public ::testing::WithParamInterface<const char*> {
protected:
    const testing::ScopedEnvironmentVariable m_recorder{"ORVEL_RECORDER", GetParam()};

    void SetUp() override
    {
        SceneRecordingTest::SetUp();
        inputSettings->setCaptureMode(CaptureModeType::screencast);
        const CaptureDevice camera{QStringLiteral("/dev/video7"), QStringLiteral("Test Camera")};
        devices->attached[CaptureDeviceType::video] = {camera};
        inputSettings->setDeviceID(camera.uniqueID, CaptureDeviceType::video);
    }
};

TEST_P(CameraFailureWhileRecordingTest, IsToldInItsOwnWordsAndTheRecordingGoesOnWithoutTheCamera)
{
    using Clock = std::chrono::steady_clock;
    showSelection(selection);
    ASSERT_TRUE(waitFor([] { return !WebcamPicture::shared().latestFrame().isNull(); }));
    scene->actions().recordButtonPressed();
    const std::chrono::seconds busyMachine(20);
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));

    cameras->unplugged = true;
    ASSERT_TRUE(testing::processEventsUntil([&] { return !alerts->errors.isEmpty(); }, busyMachine))
        << "the camera's failure is not told";
    const Clock::time_point told = Clock::now();
    EXPECT_EQ(alerts->errors, QStringList{QString::fromLatin1(testing::TestPatternFrameSource::unpluggedDescription)});
    EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
    ASSERT_NE(scene->windows().webcamScene(), nullptr);
    EXPECT_EQ(scene->windows().webcamScene()->webcamView(), nullptr);
    EXPECT_FALSE(WebcamPicture::shared().placement().has_value()) << "the recorder still draws the camera";

    // The recording runs on until the stop, which ends it as ever: its
    // movie goes on past the failure to the stop.
    testing::processEventsFor(std::chrono::milliseconds(1500));
    const double recordedAfterTheFailure = std::chrono::duration<double>(Clock::now() - told).count();
    scene->stopScreencast();
    const auto movies = [&] { return tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return !movies().isEmpty(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(alerts->errors.size(), 1) << qPrintable(alerts->errors.join(u'\n'));
    const std::optional<testing::ProbedMovie> probed
        = testing::probeMovie(QDir(directories->library).filePath(movies().front()));
    ASSERT_TRUE(probed);
    // From its first frame, before the failure, to the stop.
    EXPECT_GT(probed->durationSeconds, recordedAfterTheFailure - 0.1);
}

INSTANTIATE_TEST_SUITE_P(SceneRecording, CameraFailureWhileRecordingTest, ::testing::Values("stream", "x11grab"),
                         [](const ::testing::TestParamInfo<const char*>& recorder) { return std::string(recorder.param); });

// How an input of the running recording goes away.
enum class Loss {
    soundServerEnds,   // killed or restarted: an unplugged device behind it, or its restart
    microphoneRemoved, // the server lives on and would record another source
    soundServerHangs,  // stopped: it keeps the stream and sends nothing
};

struct LostInputCase {
    const char* name;
    Loss loss;
    const char* said;
    const char* recorder; // as ORVEL_RECORDER names it
    // What the alert says first.
    const char* why = "Device was disconnected";
};

// A selection recorded with the private sound server's microphone, by
// either recorder.
class LostInputTest : public SceneRecordingTest, public ::testing::WithParamInterface<LostInputCase> {
protected:
    const testing::ScopedEnvironmentVariable m_recorder{"ORVEL_RECORDER", GetParam().recorder};

    void SetUp() override
    {
        SceneRecordingTest::SetUp();
        inputSettings->setCaptureMode(CaptureModeType::screencast);
        const CaptureDevice microphone{testing::PrivateSoundServer::microphoneName(), QStringLiteral("Test Microphone")};
        devices->attached[CaptureDeviceType::audio] = {microphone};
        inputSettings->setDeviceID(microphone.uniqueID, CaptureDeviceType::audio);
    }

    void takeTheInputAway()
    {
        switch (GetParam().loss) {
        case Loss::soundServerEnds:
            m_sound.reset();
            break;
        case Loss::microphoneRemoved:
            ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"),
                                        {QStringLiteral("unload-module"), QStringLiteral("module-remap-source")}),
                      0);
            break;
        case Loss::soundServerHangs:
            m_hungServer = std::make_unique<testing::HeldProcess>(pid_t(m_sound->processId()), std::chrono::seconds(60));
            ASSERT_TRUE(m_hungServer->isHeld());
            break;
        }
    }

    std::unique_ptr<testing::PrivateSoundServer> m_sound = std::make_unique<testing::PrivateSoundServer>(440);
    std::unique_ptr<testing::HeldProcess> m_hungServer;
};

// The recording ends at once, as by its stop, with the movie of what was
// recorded in the library; the alert says which input went away and that
// the movie is there, and nothing of the recording stays in the internal
// folder.
TEST_P(LostInputTest, EndsTheRecordingWithItsMovieInTheLibraryAndSaysWhy)
{
    ASSERT_TRUE(m_sound->isRunning());
    showSelection(selection);
    scene->actions().recordButtonPressed();
    const std::chrono::seconds busyMachine(20);
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));
    testing::processEventsFor(std::chrono::milliseconds(1500));

    ASSERT_NO_FATAL_FAILURE(takeTheInputAway());

    ASSERT_TRUE(testing::processEventsUntil([&] { return !alerts->errors.isEmpty(); }, busyMachine))
        << "the recording goes on without its " << GetParam().name;
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(alerts->errors, QStringList{QString::fromUtf8(GetParam().why) + QStringLiteral("\n\n")
                                          + Strings::text(QString::fromLatin1(GetParam().said))});
    const QStringList movies = tests::libraryFiles(*directories);
    ASSERT_EQ(movies.size(), 1) << qPrintable(QDir(directories->internal).entryList().join(u' '));
    const std::optional<testing::ProbedMovie> probed
        = testing::probeMovie(QDir(directories->library).filePath(movies.front()));
    ASSERT_TRUE(probed);
    EXPECT_GE(probed->durationSeconds, 1.0);
    EXPECT_TRUE(QDir(directories->internal).entryList({QStringLiteral("Screen Cast *")}, QDir::Files).isEmpty());
    EXPECT_EQ(scene->screenRecorderHotKeys().hotKeys().stopScreencastHotkey, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, LostInputTest,
    ::testing::Values(
        LostInputCase{"soundServerEnds", Loss::soundServerEnds, "recording_stopped_microphone_lost", "stream"},
        LostInputCase{"microphoneRemoved", Loss::microphoneRemoved, "recording_stopped_microphone_lost", "stream"},
        LostInputCase{"soundServerHangs", Loss::soundServerHangs, "recording_stopped_microphone_lost", "stream",
                      "The microphone \"Test Microphone\" stopped answering: the sound server gave no sound for 5 "
                      "seconds"},
        LostInputCase{"soundServerEndsUnderX11grab", Loss::soundServerEnds, "recording_stopped_microphone_lost",
                      "x11grab"},
        LostInputCase{"soundServerHangsUnderX11grab", Loss::soundServerHangs, "recording_stopped_microphone_lost",
                      "x11grab",
                      "The recorded microphone stopped answering: \"Test Microphone\": the sound server gave no sound "
                      "for 5 seconds"}),
    [](const ::testing::TestParamInfo<LostInputCase>& testCase) { return std::string(testCase.param.name); });

// The scene holds the keyboard until the record press; then the recorded
// programs hear their keys again, and the scene's keys are gone.
TEST_F(SceneRecordingTest, TheKeyboardGoesBackToTheOtherProgramsAsTheRecordingStarts)
{
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    testing::OtherXClient otherProgram;
    ASSERT_TRUE(otherProgram.isConnected());
    tests::KeyPressCounter counter;
    otherProgram.takeFocus();
    testing::XInput::key(QStringLiteral("x"));
    ASSERT_TRUE(waitFor([&] { return counter.presses > 0; })) << "the scene hears the keys of the desktop";

    scene->actions().recordButtonPressed();
    EXPECT_FALSE(scene->windows().hasEscapeKey());
    counter.presses = 0;
    otherProgram.takeFocus();
    testing::XInput::key(QStringLiteral("x"));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(counter.presses, 0);
    EXPECT_NE(scene->windows().overlayWindow(), nullptr) << "the overlay stays for the recording";

    scene->stopScreencast();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !scene->isRecordingUnderway(); }, std::chrono::seconds(20)));
}

// During a recording the keyboard is the recorded program's: the window the
// recording is of, else the other program's window that had it before the
// scene; with neither (none had it, it went during the scene, or a window of
// this program had it) no window has it, and no key typed reaches the scene
// (S or Space would act as its keys) nor any other window of this program.
// So also when the window manager gives a window of the scene the keyboard
// during the recording (its late answer to the scene's activation of its
// toolbar), twice, the second time at once after it went: Qt takes that
// window for the focus window all along and tells no change.
// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneRecordingTest, DISABLED_DuringARecordingTheKeyboardIsTheRecordedProgramsOrNoWindows)
{
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    const std::unique_ptr<KeyboardFocus> focus = PlatformLoader::forApplication().createKeyboardFocus();
    testing::OtherXClient keyboard;
    QWidget settingsWindow;
    settingsWindow.setGeometry(QRect(selection.bottomRight().toPoint() + QPoint(40, 40), QSize(300, 200)));
    struct Programs {
        std::unique_ptr<testing::OtherXClient> focused;
        quint32 focusedWindow = 0;
        std::unique_ptr<testing::OtherXClient> recorded;
        quint32 recordedWindow = 0;
    };
    const auto focusedProgram = [&](Programs& programs) {
        programs.focused = std::make_unique<testing::OtherXClient>();
        programs.focusedWindow = programs.focused->takeFocus();
        EXPECT_TRUE(waitFor([&] { return focus->otherProgramsWindow() == programs.focusedWindow; }));
    };
    struct Case {
        const char* name;
        std::function<void(Programs&)> beforeTheScene;
        std::function<void(Programs&)> duringTheScene;
        std::function<void()> duringTheRecording;
        bool recordsAWindow;
        bool backToTheFocusedProgram;
    };
    const Case cases[] = {
        {"another program had it", focusedProgram, {}, {}, false, true},
        {"none had it", [&](Programs& programs) {
             focusedProgram(programs);
             programs.focused.reset();
         }, {}, {}, false, false},
        {"its window went during the scene", focusedProgram,
         [](Programs& programs) { programs.focused.reset(); }, {}, false, false},
        {"the window manager gives it back to the scene's toolbar", focusedProgram, {}, [&] {
             const auto toolbar = static_cast<quint32>(scene->windows().toolbarWindowController()->window()->winId());
             keyboard.giveFocusTo(toolbar);
             ASSERT_TRUE(waitFor([&] { return keyboard.focusedWindow() != toolbar; })) << "handed over again";
             keyboard.giveFocusTo(toolbar);
         }, false, true},
        {"a window of this program had it", [&](Programs&) {
             settingsWindow.show();
             settingsWindow.activateWindow();
             EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &settingsWindow; }));
         }, {}, {}, false, false},
        {"a window is recorded", [&](Programs& programs) {
             programs.recorded = std::make_unique<testing::OtherXClient>();
             programs.recordedWindow = programs.recorded->takeFocus();
             EXPECT_TRUE(waitFor([&] { return focus->otherProgramsWindow() == programs.recordedWindow; }));
             focusedProgram(programs);
         }, {}, {}, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Programs programs;
        row.beforeTheScene(programs);
        showSelection(selection);
        ASSERT_TRUE(waitFor([&] { return scene->windows().holdsKeyboard(); }));
        std::optional<quint32> expected;
        if (row.recordsAWindow) {
            expected = programs.recordedWindow;
            scene->windows().setRecordedWindow(programs.recordedWindow);
        }
        if (row.backToTheFocusedProgram)
            expected = programs.focusedWindow;
        if (row.duringTheScene)
            row.duringTheScene(programs);
        tests::KeyPressCounter counter;

        scene->actions().recordButtonPressed();
        ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(testing::waitForWindowManager());
        if (row.duringTheRecording)
            row.duringTheRecording();
        EXPECT_TRUE(waitFor([&] { return focus->otherProgramsWindow() == expected; }));
        EXPECT_TRUE(waitFor([] { return QApplication::activeWindow() == nullptr; }))
            << "no window of this program has the keyboard";
        for (const std::string_view key : {"s", "space", "v"})
            keyboard.tap(key);
        keyboard.sync();
        testing::processEventsFor(std::chrono::milliseconds(300));
        EXPECT_EQ(counter.presses, 0);
        EXPECT_EQ(scene->state(), ScreenCaptureState::recording);

        scene->stopScreencast();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !scene->isRecordingUnderway(); },
                                                std::chrono::seconds(20)));
        EXPECT_TRUE(alerts->errors.isEmpty()) << qPrintable(alerts->errors.join(u'\n'));
        settingsWindow.hide();
    }
}

TEST(SceneRecording, DuringARecordingTheKeyboardIsTheRecordedProgramsOrNoWindowsUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneRecordingTest.DISABLED_DuringARecordingTheKeyboardIsTheRecordedProgramsOrNoWindows"));
}

// The scene's own alert that comes once the recording runs (the camera the
// W key asked for turned out missing after Return) is not recorded: it
// waits, with the scene's windows left where they are, until the scene ends.
TEST_F(SceneRecordingTest, AnAlertOfTheSceneThatComesDuringTheRecordingWaitsForItsEnd)
{
    showSelectionTellingOfAMissingCamera();
    runRecording();

    const QPointer<QMessageBox> alert = askForTheMissingCamera();
    ASSERT_FALSE(alert.isNull()) << "the camera's absence is told";
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Video input device is not found"));
    expectAlertWaitsForTheSceneEnd(alert);
}

// The scene's own alert already over it when the recording starts (the
// camera asked for by W found missing just before Return) is not recorded
// either, nor left over the movie's screen after the stop: it is hidden for
// the recording, the recording's windows float again, and it comes back once
// the scene has ended.
TEST_F(SceneRecordingTest, AnAlertOfTheSceneOnScreenAsTheRecordingStartsWaitsForItsEnd)
{
    showSelectionTellingOfAMissingCamera();

    const QPointer<QMessageBox> alert = askForTheMissingCamera();
    ASSERT_FALSE(alert.isNull()) << "the camera's absence is told";
    ASSERT_TRUE(waitFor([&] { return alert && alert->isVisible(); })) << "over the scene";
    EXPECT_FALSE(scene->windows().isFloating()) << "the scene's windows stay under its alert";

    scene->screencastWillStart(selection);
    runRecording();
    expectAlertWaitsForTheSceneEnd(alert);
}

// The countdown set in the settings, on a clock the test moves.
class SceneCountdownTest : public SceneRecordingTest {
protected:
    void SetUp() override
    {
        SceneRecordingTest::SetUp();
        scene->setTimerFactory(timers.factory());
        settings().timerBeforeScreencastSeconds().set(3);
        inputSettings->setCaptureMode(CaptureModeType::screencast);
        showSelection(selection);
        posted.clear();
        scene->actions().recordButtonPressed();
    }
    void TearDown() override
    {
        settings().timerBeforeScreencastSeconds().set(std::nullopt);
        SceneRecordingTest::TearDown();
    }

    static SettingsService& settings()
    {
        return *ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    }

    TimerView& badge() const
    {
        return scene->windows().toolbarWindowController()->viewController()->timerView();
    }


    ManualTimers timers;
};

TEST_F(SceneCountdownTest, TheBadgeCountsDownASecondApartThenTheRecordingStartsOnceInRealTime)
{
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    QStringList counted{badge().secondsLabel()->text()};
    EXPECT_TRUE(badge().isVisible());
    for (int second = 1; second <= 3; ++second) {
        EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
        EXPECT_EQ(analytics->count(ActionType::startRecording), 0);
        timers.advance(1);
        counted.append(badge().secondsLabel()->text());
    }

    EXPECT_EQ(counted, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_FALSE(badge().isVisible());
    EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
    EXPECT_EQ(analytics->count(ActionType::startRecording), 1);
    EXPECT_EQ(posted, QStringList{NotificationNames::screencastStarted});

    // The recorded time runs on the same clock, as the status item's title.
    ASSERT_TRUE(testing::processEventsUntil([&] { return timeTitles->title.has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(timeTitles->title, QStringLiteral("00:00"));
    timers.advance(65);
    EXPECT_EQ(timeTitles->title, QStringLiteral("01:05"));

    scene->stopScreencast();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return scene->state() == ScreenCaptureState::hidden && timeTitles->resets > 0; },
        std::chrono::seconds(20)));
    EXPECT_EQ(timeTitles->title, std::nullopt);
    EXPECT_EQ(analytics->count(ActionType::startRecording), 1);
    EXPECT_EQ(posted, (QStringList{NotificationNames::screencastStarted, NotificationNames::screencastStopped}));
}

// The two ways out of a countdown, as a person takes them: the Cancel that
// shows under the pointer, and Escape.
struct CountdownCancelCase {
    const char* name;
    void (*cancel)(TimerView& badge, QWidget& overlay);
};

class CountdownCancelTest : public SceneCountdownTest, public ::testing::WithParamInterface<CountdownCancelCase> {};

TEST_P(CountdownCancelTest, RecordsNothingTracksNothingAndClosesTheScene)
{
    timers.advance(1);
    ASSERT_TRUE(badge().isVisible());

    GetParam().cancel(badge(), *scene->windows().overlayWindow());

    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_EQ(posted, QStringList{NotificationNames::screencastStopped});
    EXPECT_EQ(scene->windows().selectionController(), nullptr);
    EXPECT_EQ(ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"))->latestSelection(),
              selection);
    // Past the countdown's end: it is over, not running on behind the closed scene.
    timers.advance(5);
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(analytics->count(ActionType::startRecording), 0);
    EXPECT_FALSE(recorderRuns());
    EXPECT_TRUE(alerts->errors.isEmpty()) << alerts->errors.join(u'\n').toStdString();
    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, CountdownCancelTest,
    ::testing::Values(
        CountdownCancelCase{"cancelUnderThePointer",
                            [](TimerView& badge, QWidget&) {
                                EXPECT_FALSE(badge.cancelButton()->isVisible());
                                testing::XInput::moveTo(badge.mapToGlobal(badge.rect().center()));
                                ASSERT_TRUE(testing::processEventsUntil(
                                    [&] { return badge.cancelButton()->isVisible(); }, std::chrono::seconds(10)))
                                    << "hovering shows Cancel";
                                EXPECT_EQ(badge.cancelButton()->text(), QStringLiteral("Cancel"));
                                QPushButton& cancel = *badge.cancelButton();
                                testing::XInput::click(cancel.mapToGlobal(cancel.rect().center()));
                            }},
        CountdownCancelCase{"escape",
                            [](TimerView&, QWidget& overlay) {
                                overlay.activateWindow();
                                ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
                                testing::XInput::key(QStringLiteral("Escape"));
                            }},
        // As after a click through the live selection, which the window
        // manager answers by giving the program there the focus.
        CountdownCancelCase{"escapeWithTheFocusInAnotherProgram",
                            [](TimerView&, QWidget&) {
                                testing::OtherXClient otherProgram;
                                ASSERT_TRUE(otherProgram.isConnected());
                                otherProgram.takeFocus();
                                testing::XInput::key(QStringLiteral("Escape"));
                            }}),
    [](const ::testing::TestParamInfo<CountdownCancelCase>& testCase) { return std::string(testCase.param.name); });

// The capture hot keys while the recording is on its way, at each of its
// stages: the recording keeps its overlay, its state, its mode and its stop;
// a picture goes to the editor, and for the rest the user hears why nothing
// opens. The stop still ends the recording with its movie in the library.
struct UnderwayCase {
    const char* name;
    int secondsCounted;
    bool paused;
};

class CaptureWhileUnderwayTest : public SceneCountdownTest, public ::testing::WithParamInterface<UnderwayCase> {};

TEST_P(CaptureWhileUnderwayTest, LeavesTheRecordingAloneAndShowsWhatItDid)
{
    const UnderwayCase& row = GetParam();
    constexpr int countdown = 3;
    timers.advance(row.secondsCounted);
    if (row.secondsCounted >= countdown)
        ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20)));
    if (row.paused)
        scene->togglePause();
    const ScreenCaptureState state = scene->state();
    const SelectionWindowController* overlay = scene->windows().selectionController();
    ASSERT_NE(overlay, nullptr);
    posted.clear();

    QCursor::setPos(screen().geometry().center());
    scene->startAreaSelection(QSizeF(500, 200));
    scene->startSelection(&screen(), std::nullopt, CaptureModeType::screenshot, QRectF(10, 10, 100, 100));
    const QRectF elsewhere(20, 30, 200, 80);
    QImage picture(elsewhere.size().toSize(), QImage::Format_RGB32);
    picture.fill(Qt::green);
    scene->didTakeScreenshot(CapturedScreenshot{picture, elsewhere, std::nullopt, 0, ScreenshotTrigger::cli});
    scene->didTakeScreenshot(CapturedScreenshot{std::nullopt, elsewhere, std::nullopt, 0, ScreenshotTrigger::cli});
    // The area selection's screen grab, had it asked for one, has come back.
    ASSERT_TRUE(waitForAScreenGrab());

    EXPECT_EQ(scene->state(), state);
    EXPECT_TRUE(posted.isEmpty()) << posted.join(u' ').toStdString();
    EXPECT_EQ(scene->windows().selectionController(), overlay);
    EXPECT_EQ(scene->framesManager().captureFrame(), selection);
    EXPECT_EQ(inputSettings->captureModeType(), CaptureModeType::screencast);
    ASSERT_EQ(editor->openedPictures.size(), 1U);
    EXPECT_EQ(editor->openedPictures.front().windowFrame, elsewhere.toRect());
    const auto told = std::count_if(notifications->shown.begin(), notifications->shown.end(), [](const auto& shown) {
        return shown.first.kind() == NotificationType::Kind::recordingUnderway;
    });
    EXPECT_EQ(told, 3);

    timers.advance(countdown - std::min(row.secondsCounted, countdown));
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20)));
    scene->actions().recordButtonPressed();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return scene->state() == ScreenCaptureState::hidden
                && !tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")).isEmpty();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")).size(), 1);
    EXPECT_TRUE(alerts->errors.isEmpty()) << alerts->errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SceneRecording, CaptureWhileUnderwayTest,
                         ::testing::Values(UnderwayCase{"countingDown", 1, false},
                                           UnderwayCase{"recording", 3, false},
                                           UnderwayCase{"paused", 3, true}),
                         [](const ::testing::TestParamInfo<UnderwayCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// The stop pressed, the scene closes while the recorder finishes the movie:
// a capture asked for meanwhile leaves that recording alone and says that
// its movie is on its way, and the movie reaches the library. Then the scene
// opens again.
TEST_F(SceneRecordingTest, ACaptureWhileTheStoppedRecordingsMovieIsFinishedLeavesItItsMovie)
{
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    scene->actions().recordButtonPressed();
    const std::chrono::seconds busyMachine(20);
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));
    testing::processEventsFor(std::chrono::milliseconds(500));

    scene->stopScreencast();
    bool askedWhileFinishing = false;
    std::optional<ScreenCaptureState> stateWhenAsked;
    // Once the stop has reached the recorder, which finishes the movie on
    // threads of its own.
    MainQueue::async([&] {
        askedWhileFinishing = scene->state() == ScreenCaptureState::hidden && scene->screencastScene().isUnderway();
        scene->startSelection(&screen(), std::nullopt, CaptureModeType::screencast, selection);
        if (scene->state() == ScreenCaptureState::selection)
            scene->actions().recordButtonPressed();
        // A second recording would have set it as it began.
        stateWhenAsked = scene->state();
        QCursor::setPos(screen().geometry().center());
        scene->startAreaSelection(selection.size());
    });
    const auto movies = [&] { return tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return !movies().isEmpty(); }, busyMachine))
        << qPrintable(alerts->errors.join(u'\n'));
    EXPECT_TRUE(askedWhileFinishing) << "the movie was finished before the capture was asked for";
    EXPECT_EQ(stateWhenAsked, ScreenCaptureState::hidden);
    // The area selection's screen grab, had it asked for one, has come back.
    ASSERT_TRUE(waitForAScreenGrab());

    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(movies().size(), 1);
    EXPECT_TRUE(QDir(directories->internal).entryList({QStringLiteral("Screen Cast *")}, QDir::Files).isEmpty());
    EXPECT_TRUE(alerts->errors.isEmpty()) << qPrintable(alerts->errors.join(u'\n'));
    const auto told = std::count_if(notifications->shown.begin(), notifications->shown.end(), [](const auto& shown) {
        return shown.first.kind() == NotificationType::Kind::recordingFinishing;
    });
    EXPECT_EQ(told, 2);

    showSelection(selection);
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
}

// A pin opens the pinned picture and hides the scene, unless a recording runs:
// then the recording goes on with its selection on screen.
struct PinStateCase {
    const char* name;
    bool frozen;
    bool recording;
};

class PinStateTest : public SceneRecordingTest, public ::testing::WithParamInterface<PinStateCase> {};

TEST_P(PinStateTest, HidesTheSceneUnlessARecordingRuns)
{
    const PinStateCase& row = GetParam();
    if (row.frozen)
        showSelection(selection);
    else
        scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    if (row.recording)
        runRecording();
    posted.clear();

    scene->actions().pinSelection(ActionTrigger::buttonClick);

    ASSERT_TRUE(waitFor([&] { return !editor->openedPictures.empty(); }));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(editor->openedPictures.size(), 1U);
    EXPECT_EQ(editor->openedPictures.front().mode, ImageEditorMode::pinnedWindow);
    EXPECT_EQ(editor->openedPictures.front().windowFrame, selection.toAlignedRect());
    if (row.recording) {
        EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
        EXPECT_TRUE(posted.isEmpty());
        // What a live pin hid for its grab is back over the recorded area.
        ASSERT_NE(scene->windows().selectionController(), nullptr);
        EXPECT_TRUE(scene->windows().selectionController()->selectionView()->isVisible());
        ASSERT_NE(scene->windows().annotationWindowController(), nullptr);
        EXPECT_TRUE(scene->windows().annotationWindowController()->window()->isVisible());
    } else {
        EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
        EXPECT_EQ(posted, QStringList{NotificationNames::screencastStopped});
        EXPECT_EQ(scene->windows().selectionController(), nullptr);
    }
    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SceneRecording, PinStateTest,
                         ::testing::Values(PinStateCase{"frozenSelection", true, false},
                                           PinStateCase{"frozenWhileRecording", true, true},
                                           PinStateCase{"liveWhileRecording", false, true}),
                         [](const ::testing::TestParamInfo<PinStateCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// Under the selection: a window painted by the X server itself, so that it
// shows the moment the scene's windows leave it. Its colours are not those
// of the frozen picture the fixture shows.
const QColor beneathLeft(0, 160, 0);
const QColor beneathRight(200, 0, 200);

// The pixels of the frame that are not the window beneath the selection,
// leaving out a strip along the middle where its two colours meet.
int pixelsNotBeneath(const QImage& frame)
{
    int others = 0;
    const int middle = frame.width() / 2;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (std::abs(x - middle) <= 3)
                continue;
            const QColor expected = x < middle ? beneathLeft : beneathRight;
            if (!testing::isCloseTo(frame.pixelColor(x, y), expected, 40))
                ++others;
        }
    }
    return others;
}

// A selection large enough for the size control inside it, and one so small
// that its knobs cover much of it.
struct FirstFrameCase {
    const char* name;
    QRectF selection;
};

void PrintTo(const FirstFrameCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class SceneFirstFrameTest : public SceneRecordingTest, public ::testing::WithParamInterface<FirstFrameCase> {};

// The first frame of a recording started from the scene without a countdown
// shows what is under the selection and nothing of the scene: not its header
// and size control, not the knobs, not the frozen picture. It also makes the
// movie's thumbnail in the library.
TEST_P(SceneFirstFrameTest, RealTimeTheFirstFrameShowsOnlyTheScreenUnderTheSelection)
{
    const QRectF& area = GetParam().selection;
    const testing::ServerPaintedWindow beneath(area.toRect().adjusted(-40, -40, 40, 40), beneathLeft, beneathRight);
    ASSERT_TRUE(beneath.isShown());
    // The pointer is drawn into the frames.
    testing::XInput::moveTo(QPoint(5, 5));
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(area);

    scene->actions().recordButtonPressed();
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorderRuns(); }, std::chrono::seconds(20)));
    testing::processEventsFor(std::chrono::milliseconds(300));
    scene->stopScreencast();
    const auto movies = [&] { return tests::libraryFiles(*directories).filter(QStringLiteral(".mp4")); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return !movies().isEmpty(); }, std::chrono::seconds(20)));

    const QImage first = testing::movieFrameAt(QDir(directories->library).filePath(movies().first()), 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), area.size().toSize());
    EXPECT_EQ(pixelsNotBeneath(first), 0) << "the scene shows in the first frame";
}

INSTANTIATE_TEST_SUITE_P(SceneRecording, SceneFirstFrameTest,
    ::testing::Values(FirstFrameCase {"sizeControlInside", QRectF(300, 240, 400, 240)},
        FirstFrameCase {"knobsCoverIt", QRectF(300, 240, 40, 30)}),
    [](const ::testing::TestParamInfo<FirstFrameCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvel
