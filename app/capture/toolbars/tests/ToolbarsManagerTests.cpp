/*
 * Checks the manager that stands between the scene and the two toolbars. Recording and countdown
 * events called on the manager must show up on both toolbars, while presses on a toolbar's buttons
 * must arrive at the scene, which counts or lists them. The tests also cover a toolbar that is
 * absent from the start, one whose window is destroyed later, and a scene that is gone.
 */
#include "app/capture/toolbars/tests/ToolbarFixture.h"

#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/recording/InputSelectionView.h"
#include "app/recording/TimerView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace orvel;
using namespace orvel::testing;

namespace {

class ToolbarsManagerTest : public ToolbarFixture {};

TEST_F(ToolbarsManagerTest, BothToolbarsStartFromTheStoredSettings)
{
    inputSettings()->setCaptureMode(CaptureModeType::gif);
    makeWindows();
    for (AnyToolbarViewController* toolbar : toolbars()) {
        SCOPED_TRACE(toolbar->metaObject()->className());
        EXPECT_EQ(toolbar->modeSelectionView().selectedMode(), CaptureModeType::gif);
        EXPECT_EQ(toolbar->recordButton()->imageName(), QStringLiteral("icon_shutter"));
        // GIF mode hides the microphone control but does not disable it, so hidden and enabled are
        // checked as separate states.
        EXPECT_TRUE(toolbar->inputSelectionView().isControlHidden(InputSelectionView::microphone));
        for (const auto control : {InputSelectionView::camera, InputSelectionView::microphone}) {
            EXPECT_TRUE(toolbar->inputSelectionView().isControlEnabled(control));
            EXPECT_FALSE(toolbar->inputSelectionView().isOn(control)) << "no stored device is attached";
        }
    }
}

TEST_F(ToolbarsManagerTest, WithOnlyTheBottomToolbarEveryUpdateReachesIt)
{
    makeWindows(false);
    // The absent embedded toolbar keeps its place as a null entry, so code that walks these lists
    // has to skip nulls.
    EXPECT_EQ(manager.selectionModeControllers(),
              (std::vector<SelectionModeViewController*>{nullptr, &bottomToolbar()}));
    EXPECT_EQ(manager.recordButtonControllers(), (std::vector<RecordButtonViewController*>{nullptr, &bottomToolbar()}));

    manager.updateCaptureMode(CaptureModeType::screencast);
    manager.updateRecordButtons(CaptureModeType::screencast);
    manager.setInput(CaptureDeviceType::audio, true);
    manager.screencastDidStart();
    manager.screencastDidPause();
    EXPECT_EQ(bottomToolbar().modeSelectionView().selectedMode(), CaptureModeType::screencast);
    EXPECT_TRUE(bottomToolbar().inputSelectionView().isOn(InputSelectionView::microphone));
    EXPECT_FALSE(bottomToolbar().inputSelectionView().isOn(InputSelectionView::camera));
    // A pause leaves the shutter in its recording state; the pause button carries the difference.
    EXPECT_EQ(bottomToolbar().recordButton()->buttonState(), LoadingButtonState::recording);
    EXPECT_FALSE(bottomToolbar().pauseButtonShowsRecording());
}

TEST_F(ToolbarsManagerTest, AToolbarWhoseWindowIsGoneIsSkipped)
{
    makeWindows();
    // Destroys the window without telling the manager, which must then give null for that toolbar
    // and still update the other one.
    embedded.reset();
    EXPECT_EQ(manager.recordButtonControllers(), (std::vector<RecordButtonViewController*>{nullptr, &bottomToolbar()}));
    manager.updateCaptureMode(CaptureModeType::gif);
    EXPECT_EQ(bottomToolbar().modeSelectionView().selectedMode(), CaptureModeType::gif);
}

TEST_F(ToolbarsManagerTest, RecordingStartsOnBothToolbarsAndResizesTheirWindows)
{
    makeWindows();
    // These sizes differ from the expected ones along the toolbar's length: 630 wide becomes 645
    // for the bottom one and 585 high becomes 550 for the embedded one, while 68 and 85 stay.
    embedded->window()->resize(85, 585);
    bottom->window()->resize(630, 68);

    manager.screencastWillStart(QRectF(10, 10, 100, 100));
    for (AnyToolbarViewController* toolbar : toolbars()) {
        LoadingButton& shutter = *toolbar->recordButton();
        EXPECT_EQ(shutter.buttonState(), LoadingButtonState::loading);
        // Loading blocks clicks by letting the mouse pass through, not by disabling the button, so
        // isEnabled stays true.
        EXPECT_FALSE(shutter.isUserInteractionEnabled());
        EXPECT_TRUE(shutter.testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks fall through";
        EXPECT_TRUE(shutter.isEnabled());
        EXPECT_TRUE(shutter.loadingIndicator()->isVisibleTo(&shutter));
    }

    manager.screencastDidStart();
    // Gives the window resizes time to arrive before the sizes are read.
    processEventsFor(std::chrono::milliseconds(50));
    for (AnyToolbarViewController* toolbar : toolbars()) {
        SCOPED_TRACE(toolbar->metaObject()->className());
        LoadingButton& shutter = *toolbar->recordButton();
        EXPECT_EQ(shutter.buttonState(), LoadingButtonState::recording);
        EXPECT_EQ(shutter.imageName(), QStringLiteral("icon_screencast_stop"));
        EXPECT_TRUE(shutter.isUserInteractionEnabled());
        EXPECT_FALSE(shutter.loadingIndicator()->isVisibleTo(&shutter));
        EXPECT_TRUE(toolbar->pauseResumeButton().isVisibleTo(toolbar));
        EXPECT_TRUE(toolbar->pauseButtonShowsRecording());
    }
    EXPECT_EQ(bottom->window()->size(), QSize(645, 68));
    EXPECT_EQ(embedded->window()->size(), QSize(85, 550));
}

TEST_F(ToolbarsManagerTest, PauseAndResumeTintThePauseButtonOnBothToolbars)
{
    makeWindows();
    manager.screencastDidStart();
    manager.screencastDidPause();
    for (AnyToolbarViewController* toolbar : toolbars())
        EXPECT_FALSE(toolbar->pauseButtonShowsRecording());
    const QImage paused = bottomToolbar().pauseResumeButton().icon().pixmap(QSize(36, 36)).toImage();
    manager.screencastDidResume();
    for (AnyToolbarViewController* toolbar : toolbars())
        EXPECT_TRUE(toolbar->pauseButtonShowsRecording());
    const QImage resumed = bottomToolbar().pauseResumeButton().icon().pixmap(QSize(36, 36)).toImage();

    // The picture's bars are at a third of the width, in the middle.
    const QPoint bar(paused.width() * 13 / 36, paused.height() / 2);
    // Green means paused and red means running. Taking the point from the image's own width keeps
    // it on the bar at other pixel ratios too: a 36 pixel picture is read at x 13, a 72 pixel one
    // at x 26.
    EXPECT_EQ(paused.pixelColor(bar).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(resumed.pixelColor(bar).rgb(), QColor(Qt::red).rgb());
}

TEST_F(ToolbarsManagerTest, EveryEndOfARecordingStartGivesTheShutterBack)
{
    using End = std::function<void(ScreenCaptureSceneToolbarsManager&)>;
    // A stop is tried with and without an error, since both must put the shutter back in the same
    // way.
    const std::pair<const char*, End> ends[] = {
        {"failed to start", [](auto& toolbars) { toolbars.screencastDidFailToStart(ErrorValue(QStringLiteral("no"))); }},
        {"finished", [](auto& toolbars) { toolbars.screencastDidFinish(QUrl::fromLocalFile("/tmp/a.mp4"), false); }},
        {"stopped", [](auto& toolbars) { toolbars.screencastDidStop(std::nullopt); }},
        {"stopped with error", [](auto& toolbars) { toolbars.screencastDidStop(ErrorValue(QStringLiteral("lost"))); }},
    };
    makeWindows();
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // The windows are shared by the rows, so this puts the shutter back into loading; without
        // it, the later rows would pass on the state left by the first.
        manager.screencastWillStart(QRectF());
        end(manager);
        for (AnyToolbarViewController* toolbar : toolbars()) {
            EXPECT_EQ(toolbar->recordButton()->buttonState(), LoadingButtonState::notLoading);
            EXPECT_EQ(toolbar->recordButton()->imageName(), QStringLiteral("icon_shutter"));
            EXPECT_TRUE(toolbar->recordButton()->isUserInteractionEnabled());
        }
    }
    // Announcing a stop after the recording has ended must not bring back the loading state.
    manager.screencastWillStop();
    EXPECT_EQ(bottomToolbar().recordButton()->buttonState(), LoadingButtonState::notLoading);
}

TEST_F(ToolbarsManagerTest, TheCountdownCoversTheShutterOnBothToolbars)
{
    makeWindows();
    // An expired countdown and a cancelled one must both uncover the shutter, and the second round
    // shows that a countdown can run again on the same toolbars.
    for (const auto result : {TimerBeforeRecordingResult::expired, TimerBeforeRecordingResult::cancelled}) {
        manager.timerBeforeRecordingWillStart(3);
        for (AnyToolbarViewController* toolbar : toolbars()) {
            // Here the shutter is really disabled, unlike in the loading state.
            EXPECT_FALSE(toolbar->recordButton()->isEnabled());
            EXPECT_TRUE(toolbar->timerView().isVisibleTo(toolbar));
            EXPECT_EQ(toolbar->timerView().secondsLabel()->text(), QStringLiteral("3"));
            EXPECT_EQ(toolbar->timerView().geometry(), toolbar->recordButton()->geometry()) << "exactly over the shutter";
        }
        manager.timerBeforeRecordingDidTick(2);
        EXPECT_EQ(embeddedToolbar().timerView().secondsLabel()->text(), QStringLiteral("2"));
        manager.timerBeforeRecordingDidFinish(result);
        for (AnyToolbarViewController* toolbar : toolbars()) {
            EXPECT_TRUE(toolbar->recordButton()->isEnabled());
            EXPECT_FALSE(toolbar->timerView().isVisibleTo(toolbar));
        }
    }
}

TEST_F(ToolbarsManagerTest, PressesReachTheSceneWhileItLives)
{
    makeWindows();
    // Both calls prepare the buttons pressed below: the recording brings up the pause button and
    // the countdown the cancel button.
    manager.screencastDidStart();
    manager.timerBeforeRecordingWillStart(5);
    BottomToolbarViewController& toolbar = bottomToolbar();
    // The countdown has disabled the shutter, and click() does nothing on a disabled button, so
    // the first press enables it again. The list is kept so that the same presses can be repeated
    // without a scene.
    const std::function<void()> presses[] = {
        [&] { toolbar.recordButton()->setEnabled(true), toolbar.recordButton()->click(); },
        [&] { toolbar.pauseResumeButton().click(); },
        [&] { toolbar.timerView().cancelButton()->click(); },
        [&] { toolbar.modeSelectionView().gifButton()->click(); },
        [&] { toolbar.inputSelectionView().button(InputSelectionView::camera)->click(); },
        [&] { toolbar.annotationsView().toolButton(AnnotationMode::pen)->click(); },
    };
    for (const auto& pressButton : presses)
        pressButton();
    EXPECT_EQ(scene->recordPresses, 1);
    EXPECT_EQ(scene->pausePresses, 1);
    EXPECT_EQ(scene->countdownCancels, 1);
    EXPECT_EQ(scene->modes, std::vector{CaptureModeType::gif});
    EXPECT_EQ(scene->toggles, std::vector{CaptureDeviceType::video});
    EXPECT_EQ(scene->tools, std::vector{AnnotationMode::pen});

    // A press whose scene is gone does nothing: a mode chosen then is not
    // passed back to the toolbar, which only the scene does.
    scene.reset();
    for (const auto& pressButton : presses)
        pressButton();
    // GIF was passed back in the first round, so it must survive this click: a press alone does
    // not change the selection.
    toolbar.modeSelectionView().screenshotButton()->click();
    EXPECT_EQ(toolbar.modeSelectionView().selectedMode(), CaptureModeType::gif);
}

} // namespace
