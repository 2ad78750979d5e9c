#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/NotificationNames.h"

#include "Platform/notifications/NotificationCenter.h"

namespace orvel {
namespace {

const QRectF selection(220, 150, 160, 100);
const QString notAvailable = QStringLiteral("Screen recording is not available yet.");

// The scene over the fixture's services, with the state notifications it posts.
class SceneRecordingTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        SceneActionsTest::SetUp();
        for (const QString& name : {NotificationNames::screencastStarted, NotificationNames::screencastStopped})
            m_observers.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const Notification&) { posted.append(name); }));
    }

    // A recording that runs: paused and resumed, so that no start of the
    // recorder is pending.
    void runRecording()
    {
        scene->setState(ScreenCaptureState::paused);
        scene->setState(ScreenCaptureState::recording);
        posted.clear();
    }

    QStringList posted;

private:
    std::vector<Cancellable> m_observers;
};

// This build records nothing yet: a recording asked for by the shutter or
// the capture key starts, fails, tells the user and leaves the capture.
struct RecordingRequestCase {
    const char* name;
    CaptureModeType mode;
    bool byCaptureKey;
};

class RecordingRequestTest : public SceneRecordingTest, public ::testing::WithParamInterface<RecordingRequestCase> {};

TEST_P(RecordingRequestTest, TellsTheUserRecordingIsNotAvailableAndLeavesTheCapture)
{
    inputSettings->setCaptureMode(GetParam().mode);
    showSelection(selection);
    posted.clear();

    if (GetParam().byCaptureKey)
        scene->actions().captureButtonPressed();
    else
        scene->actions().recordButtonPressed();

    EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_EQ(alerts->errors, QStringList{notAvailable});
    EXPECT_EQ(posted, (QStringList{NotificationNames::screencastStarted, NotificationNames::screencastStopped}));
    EXPECT_EQ(scene->windows().selectionController(), nullptr);
    EXPECT_EQ(scene->windows().toolbarWindowController(), nullptr);
    EXPECT_FALSE(scene->windows().hasEscapeKey());
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(alerts->errors.size(), 1);
    EXPECT_EQ(posted.size(), 2);
    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, RecordingRequestTest,
    ::testing::Values(RecordingRequestCase{"screencastByShutter", CaptureModeType::screencast, false},
                      RecordingRequestCase{"gifByCaptureKey", CaptureModeType::gif, true}),
    [](const ::testing::TestParamInfo<RecordingRequestCase>& testCase) { return std::string(testCase.param.name); });

// Before a recording, by its countdown or its start, the header and the size
// control leave and the frozen picture gives way to the live screen; only the
// start takes Escape away.
struct RecordingPreludeCase {
    const char* name;
    void (*begin)(ScreenCaptureScene&);
    bool keepsEscape;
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
    EXPECT_EQ(scene->windows().hasEscapeKey(), GetParam().keepsEscape);
    EXPECT_FALSE(scene->windows().annotationWindowController()->contentViewController()->hasHotKeys())
        << "the annotation keys go before the recording";
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    EXPECT_TRUE(posted.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRecording, RecordingPreludeTest,
    ::testing::Values(
        RecordingPreludeCase{"countdown", [](ScreenCaptureScene& scene) { scene.startCountdownBeforeRecording(3); }, true},
        RecordingPreludeCase{"recordingStart",
                             [](ScreenCaptureScene& scene) { scene.screencastWillStart(selection); }, false}),
    [](const ::testing::TestParamInfo<RecordingPreludeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SceneRecordingTest, CancellingTheCountdownLeavesTheCaptureWithoutRecording)
{
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    scene->startCountdownBeforeRecording(3);
    posted.clear();

    scene->cancelTimerBeforeRecording();

    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_EQ(posted, QStringList{NotificationNames::screencastStopped});
    EXPECT_EQ(scene->windows().selectionController(), nullptr);
    EXPECT_EQ(scene->windows().toolbarWindowController(), nullptr);
    EXPECT_EQ(ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"))->latestSelection(),
              selection);
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(alerts->errors.isEmpty());
    EXPECT_EQ(posted.size(), 1);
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

} // namespace
} // namespace orvel
