/*
 * Exercises how a capture scene reuses its windows from one capture to the next: it opens a
 * capture on a selection, disturbs it, closes it by setting the scene to hidden and opens it
 * again. What the windows show is flattened into a map of named strings, so two captures can be
 * compared with one equality check that names each differing entry. Window identity is checked
 * apart from that, by comparing widget pointers in a fixed order. Further tests cover where
 * windows stand when shown, the annotation layer made between captures, the header's pin button
 * and the closing of kept windows after a delay.
 */
#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/recording/InputSelectionView.h"
#include "app/recording/TimerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>

namespace orvel {
namespace {

// What a capture's windows show and take, by name, for comparing one
// capture's start with another's.
using WindowsState = std::map<std::string, std::string>;

// Callers pass explicit comparisons such as pointer != nullptr, which keeps the choice of overload
// plain, since a bare pointer would convert to bool silently.
std::string text(bool value)
{
    return value ? "yes" : "no";
}

// Position comes first and size second: a rect at 300, 200 that is 600 wide and 400 high becomes
// "300,200 600x400".
std::string text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// A null window is valid input and leaves one entry, "there" = "no". The other keys are then
// missing from the map, so a state with the window never equals a state without it.
void describeWindow(WindowsState& state, const std::string& name, const QWidget* window)
{
    state[name + " there"] = text(window != nullptr);
    if (!window)
        return;
    state[name + " shown"] = text(window->isVisible());
    state[name + " frame"] = text(window->geometry());
    state[name + " above others"] = text(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A null toolbar adds no entries at all; its absence is already told by the window's "there"
// entry. Entries are prefixed with the name, so the two toolbars can share one map without
// overwriting each other.
void describeToolbar(WindowsState& state, const std::string& name, AnyToolbarViewController* toolbar)
{
    if (!toolbar)
        return;
    // isVisibleTo() asks whether the control would show if the toolbar did, so the answer doesn't
    // depend on whether the toolbar itself is on screen at that moment.
    const auto visible = [toolbar](const QWidget& control) { return text(control.isVisibleTo(toolbar)); };
    state[name + " faded out"] = text(toolbar->isHidden());
    // std::to_string writes six decimals, so 1.0 becomes "1.000000" and differences smaller than
    // that are not seen.
    state[name + " opacity"] = std::to_string(toolbar->contentOpacity());
    state[name + " devices menu"] = text(toolbar->devicesMenu() != nullptr);
    // Either sign is enough for "yes": the picker reported as visible, or a colours window that
    // still exists.
    state[name + " colour picker"] = text(toolbar->colorPickerVisible() || toolbar->colorsPickerWindow() != nullptr);
    std::string tools;
    // The buttons are joined in their own order, so a changed order shows up too. A selected
    // button tinted opaque red adds "selected #ffff0000; ", with the alpha byte first.
    for (const AnnotationsButton* button : toolbar->annotationsView().toolButtons())
        tools += (button->isSelected() ? "selected " : "") + button->tintColor().name(QColor::HexArgb).toStdString() + "; ";
    state[name + " tools"] = tools;
    std::string modes;
    for (const QAbstractButton* button : toolbar->modeSelectionView().allButtons())
        modes += text(button->isEnabled()) + " ";
    state[name + " modes enabled"] = modes;
    // No selected mode is a state of its own, written "none", so it can't be mistaken for the mode
    // whose number is 0.
    const std::optional<CaptureModeType> mode = toolbar->modeSelectionView().selectedMode();
    state[name + " mode"] = mode ? std::to_string(int(*mode)) : "none";
    InputSelectionView& inputs = toolbar->inputSelectionView();
    for (const InputSelectionView::Control control : {InputSelectionView::camera, InputSelectionView::microphone}) {
        const std::string input = name + (control == InputSelectionView::camera ? " camera" : " microphone");
        state[input + " on"] = text(inputs.isOn(control));
        state[input + " enabled"] = text(inputs.isControlEnabled(control));
        // The cache key identifies the icon's shared contents, not its look: copies of one QIcon
        // have the same key, while an icon built anew from the same picture has another. Equal
        // entries thus mean that the button carries the very same icon again.
        state[input + " icon"] = std::to_string(inputs.button(control)->icon().cacheKey());
    }
    LoadingButton& shutter = *toolbar->recordButton();
    state[name + " shutter enabled"] = text(shutter.isEnabled());
    state[name + " shutter state"] = std::to_string(int(shutter.buttonState()));
    state[name + " countdown"] = visible(toolbar->timerView());
    state[name + " pause button"] = visible(toolbar->pauseResumeButton());
    state[name + " pause shows recording"] = text(toolbar->pauseButtonShowsRecording());
}

// Each controller may be null and is guarded separately, so this can be called on a scene that has
// just some of its windows. Anything a capture could leave behind has to be added here to be
// noticed, because the reuse test compares nothing but this map and the window pointers.
WindowsState describe(const ScreenCaptureScene& scene)
{
    const CaptureWindows& windows = scene.windows();
    WindowsState state;
    state["escape key"] = text(windows.hasEscapeKey());

    ToolbarWindowController* bottom = windows.toolbarWindowController();
    describeWindow(state, "bottom toolbar", bottom ? bottom->window() : nullptr);
    describeToolbar(state, "bottom toolbar", bottom ? bottom->viewController() : nullptr);
    if (bottom) {
        // Only the number of hotkeys is recorded, so a key swapped for another leaves this entry
        // unchanged.
        state["bottom toolbar keys"] = std::to_string(bottom->viewController()->hotkeys().size());
        state["bottom toolbar camera key"] = text(bottom->viewController()->canRunWebcamHotKey());
        state["bottom toolbar microphone key"] = text(bottom->viewController()->canRunMicrophoneHotKey());
    }
    EmbeddedToolbarWindowController* embedded = windows.embeddedToolbarWindowController();
    describeWindow(state, "vertical toolbar", embedded ? embedded->window() : nullptr);
    describeToolbar(state, "vertical toolbar", embedded ? embedded->viewController() : nullptr);

    SelectionHeaderWindowController* header = windows.selectionHeaderWindowController();
    describeWindow(state, "header", header ? header->window() : nullptr);
    if (header) {
        state["header faded out"] = text(header->contentViewController()->fade().isHidden());
        state["header opacity"] = std::to_string(header->contentViewController()->fade().opacity());
        state["header pin button"] = text(header->contentViewController()->pinButton() != nullptr);
    }
    SizeControlWindowController* sizeControl = windows.sizeControlWindowController();
    describeWindow(state, "size control", sizeControl ? sizeControl->window() : nullptr);
    if (sizeControl) {
        SizeControlViewController& content = *sizeControl->contentViewController();
        state["size control enabled"] = text(content.isSizeControlEnabled());
        state["size control faded out"] = text(content.fade().isHidden());
        state["size control opacity"] = std::to_string(content.fade().opacity());
        state["size control menu"] = text(content.openMenu() != nullptr);
    }
    UndoRedoWindowController* undoRedo = windows.undoRedoWindowController();
    describeWindow(state, "undo/redo", undoRedo ? undoRedo->window() : nullptr);
    if (undoRedo) {
        UndoRedoViewController& content = *undoRedo->contentViewController();
        state["undo/redo hidden"] = text(content.isHidden());
        // isEnabled() on a widget is also false when one of its parents is disabled, so this tells
        // whether the button can really be used.
        state["undo enabled"] = text(content.undoButton()->isEnabled());
        state["redo enabled"] = text(content.redoButton()->isEnabled());
    }
    OCRToolbarWindowController* ocr = windows.ocrToolbarWindowController();
    describeWindow(state, "text button", ocr ? ocr->window() : nullptr);
    if (ocr)
        state["text button shown"] = text(ocr->contentViewController()->ocrTextButton()->isVisibleTo(ocr->window()));
    return state;
}

// The windows around the selection, in a fixed order.
std::vector<QWidget*> companionWindows(const CaptureWindows& windows)
{
    // A missing window keeps its slot as a null pointer, so an index means the same window in each
    // call and two results can be compared element by element.
    return {
        windows.toolbarWindowController() ? windows.toolbarWindowController()->window() : nullptr,
        windows.embeddedToolbarWindowController() ? windows.embeddedToolbarWindowController()->window() : nullptr,
        windows.selectionHeaderWindowController() ? windows.selectionHeaderWindowController()->window() : nullptr,
        windows.sizeControlWindowController() ? windows.sizeControlWindowController()->window() : nullptr,
        windows.ocrToolbarWindowController() ? windows.ocrToolbarWindowController()->window() : nullptr,
        windows.undoRedoWindowController() ? windows.undoRedoWindowController()->window() : nullptr,
    };
}

// Five seconds is the upper limit, not a fixed delay. The result has to be checked by the caller,
// since a timeout is reported as false and fails nothing by itself.
bool waitFor(const std::function<bool()>& condition)
{
    return testing::processEventsUntil(condition, std::chrono::seconds(5));
}

// Each toolbar on screen.
std::vector<AnyToolbarViewController*> toolbars(const CaptureWindows& windows)
{
    // A toolbar counts as soon as its controller exists; whether it is visible or faded out isn't
    // asked. The bottom toolbar comes before the vertical one.
    std::vector<AnyToolbarViewController*> shown;
    if (ToolbarWindowController* bottom = windows.toolbarWindowController())
        shown.push_back(bottom->viewController());
    if (EmbeddedToolbarWindowController* embedded = windows.embeddedToolbarWindowController())
        shown.push_back(embedded->viewController());
    return shown;
}

// Being the same for each capture opened by openCapture(), it lets window frames be compared
// between captures as they are.
const QRectF selection(300, 200, 600, 400);

class KeptWindowsTest : public tests::SceneActionsTest {
protected:
    // The pointer stays clear of the controls, whose look changes under it.
    void openCapture()
    {
        // The pointer is moved before the selection is shown, so no control appears beneath it and
        // takes on its hovered look.
        QCursor::setPos(screen().geometry().topLeft() + QPoint(20, 20));
        showSelection(selection);
        // Posted events are delivered before the caller looks at the windows, so work that showing
        // the selection put off until the event loop is not missed in the described state.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

// One way of disturbing an open capture. The text labels failures through SCOPED_TRACE. An ASSERT
// inside the function returns from that function alone, after which the test still closes and
// reopens the capture.
struct LeftBehind {
    const char* what;
    std::function<void(ScreenCaptureScene&)> leave;
};

// What a capture can leave in its windows, the capture then closed as the
// user closes it.
const LeftBehind leftBehind[] = {
    {"selection moved to the screen's corner, toolbar swapped",
     [](ScreenCaptureScene& scene) {
         // QRectF is used because its right() is x plus width, while QRect::right() is one less.
         // On a 1920x1080 screen at the origin, the 300x120 selection starts at 1620, 960 and
         // touches both edges exactly.
         const QRectF frame = QGuiApplication::primaryScreen()->geometry();
         scene.selectionChanges().selectionFrameChangeWillBegin();
         scene.selectionChanges().selectionDidChangeFrame(
             QRectF(frame.right() - 300, frame.bottom() - 120, 300, 120));
     }},
    {"annotation tool picked",
     [](ScreenCaptureScene& scene) { scene.inputs().annotationMenuDidSelectTool(AnnotationMode::pen); }},
    {"colour picker open",
     [](ScreenCaptureScene& scene) {
         for (AnyToolbarViewController* toolbar : toolbars(scene.windows()))
             toolbar->annotationsView().colorPickerPressed();
     }},
    {"devices menus open and inputs dimmed",
     [](ScreenCaptureScene& scene) {
         for (AnyToolbarViewController* toolbar : toolbars(scene.windows())) {
             toolbar->showDevicesMenu(CaptureDeviceType::audio);
             // The menu is waited for on each toolbar, so that it is really open when the input is
             // dimmed and the capture closed.
             ASSERT_TRUE(waitFor([toolbar] { return toolbar->devicesMenu() != nullptr; }));
             toolbar->updateInputEnabled(CaptureDeviceType::video, false);
         }
     }},
    {"countdown before a recording",
     [](ScreenCaptureScene& scene) {
         // The scene, the toolbars manager and the bottom toolbar are each told of the countdown,
         // with the same three seconds. The capture is closed without waiting for it to run out.
         scene.startCountdownBeforeRecording(3, QStringLiteral("Button Click"));
         scene.toolbarsManager().timerBeforeRecordingWillStart(3);
         scene.windows().toolbarWindowController()->timerBeforeRecordingWillStart(3);
     }},
    {"recording, paused",
     [](ScreenCaptureScene& scene) {
         // The order follows a real recording: about to start, started, then paused. It ends on
         // the pause, so the paused look is what the next capture must not inherit.
         scene.screencastWillStart(selection);
         scene.windows().toolbarWindowController()->screencastWillStart(selection);
         scene.toolbarsManager().screencastDidStart();
         scene.toolbarsManager().screencastDidPause();
     }},
    {"controls fading out",
     [](ScreenCaptureScene& scene) {
         const CaptureWindows& windows = scene.windows();
         // Each toolbar's state is flipped instead of set to hidden, so a toolbar that starts
         // faded out is changed as well. Nothing is waited for, so the capture can close in the
         // middle of a fade.
         for (AnyToolbarViewController* toolbar : toolbars(windows))
             toolbar->setHidden(!toolbar->isHidden());
         windows.selectionHeaderWindowController()->contentViewController()->fade().setHidden(true);
         windows.sizeControlWindowController()->contentViewController()->fade().setHidden(true);
     }},
    {"presets menu open, size control disabled",
     [](ScreenCaptureScene& scene) {
         SizeControlViewController& sizeControl = *scene.windows().sizeControlWindowController()->contentViewController();
         // The click has to come before the disabling, because click() does nothing on a disabled
         // button. The wait makes sure the menu is open when the control goes off.
         sizeControl.sizeControlButton()->click();
         ASSERT_TRUE(waitFor([&] { return sizeControl.openMenu() != nullptr; }));
         sizeControl.setSizeControlEnabled(false);
     }},
    {"undo and redo possible, then hidden",
     [](ScreenCaptureScene& scene) {
         UndoRedoViewController& undoRedo = *scene.windows().undoRedoWindowController()->contentViewController();
         // Both buttons are enabled before the view is hidden, so three things have to be undone
         // for the next capture: two enabled states and the hidden one.
         undoRedo.setUndoEnabled(true);
         undoRedo.setRedoEnabled(true);
         undoRedo.setHidden(true);
         undoRedo.applyHiddenState();
     }},
    {"controls taken off for the picture",
     [](ScreenCaptureScene& scene) {
         bool ran = false;
         // The callback writes to a local variable, so the function waits here for it to run; the
         // capture is then closed with the controls already taken off.
         scene.windows().finishAnnotation([&ran] { ran = true; });
         ASSERT_TRUE(waitFor([&ran] { return ran; }));
     }},
};

// However the first capture left them, the second opens on the same windows
// around the selection and finds them as the very first capture found its
// new ones.
TEST_F(KeptWindowsTest, ASecondCaptureReusesTheWindowsAroundTheSelectionAndStartsClean)
{
    openCapture();
    // Taken once, before anything has been disturbed, and used as the reference for each case. The
    // cases run in a chain on one scene, so something a case leaves behind can also show up in the
    // later ones.
    const WindowsState fresh = describe(*scene);
    const std::vector<QWidget*> windows = companionWindows(scene->windows());
    // A null slot would make the pointer comparison below pass without a window and would crash
    // the visibility loop, so the test stops here if one is missing.
    ASSERT_EQ(std::count(windows.begin(), windows.end(), nullptr), 0);

    for (const LeftBehind& left : leftBehind) {
        SCOPED_TRACE(left.what);
        left.leave(*scene);
        scene->setState(ScreenCaptureState::hidden);
        // Closing hides the windows but doesn't destroy them, which is why the old pointers may
        // still be used here.
        for (QWidget* window : windows)
            EXPECT_FALSE(window->isVisible());

        openCapture();
        // Comparing pointers proves that these are the same widgets in the same roles, not new
        // ones that look alike.
        EXPECT_EQ(companionWindows(scene->windows()), windows);
        EXPECT_EQ(describe(*scene), fresh);
    }
}

// Where each window of a capture stands at the moment it is shown, by its
// place in the list watched.
class ShownFrames final : public QObject {
public:
    // The filters must be in place before the windows are shown, as earlier shows leave no record.
    // Qt drops a filter when its object is destroyed, so nothing needs removing. The windows are
    // not owned.
    explicit ShownFrames(const std::vector<QWidget*>& windows) : m_windows(windows)
    {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }

    // The result follows the order of the watched list. A window that was never shown gives an
    // empty optional, so it can't pass for one shown at the right place.
    std::vector<std::optional<QRect>> frames() const
    {
        std::vector<std::optional<QRect>> frames;
        for (QWidget* window : m_windows)
            frames.push_back(m_frames.contains(window) ? std::optional(m_frames.at(window)) : std::nullopt);
        return frames;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter runs before the widget handles the event, so the geometry is the one the window
        // has as it is being shown, before any later move. If a window is shown twice, the last
        // frame replaces the first. The cast holds because the filter is installed on widgets
        // alone.
        if (event->type() == QEvent::Show)
            m_frames.insert_or_assign(static_cast<QWidget*>(watched), static_cast<QWidget*>(watched)->geometry());
        // Returning false passes the event on; true would keep it from the window.
        return false;
    }

private:
    std::vector<QWidget*> m_windows;
    std::map<QWidget*, QRect> m_frames;
};

// The kept windows are shown where the new selection puts them, not first
// at the last capture's place: the window manager would show them there,
// and take clicks there, until it had moved them.
TEST_F(KeptWindowsTest, EachKeptWindowIsShownAtItsPlaceAroundTheNewSelection)
{
    openCapture();
    const std::vector<QWidget*> windows = companionWindows(scene->windows());
    // Grows the selection to 240, 160 with size 720x480, so the last place of the windows belongs
    // neither to the usual selection nor to the new one.
    scene->selectionChanges().selectionDidChangeFrame(selection.adjusted(-60, -40, 60, 40));
    scene->setState(ScreenCaptureState::hidden);

    // Created after closing and before the next selection, so it records the shows of the second
    // capture and not those of the first.
    const ShownFrames shown(windows);
    const QRectF other(150, 120, 500, 300);
    QCursor::setPos(screen().geometry().topLeft() + QPoint(20, 20));
    // Called directly instead of through openCapture(), which would use the usual selection.
    showSelection(other);
    ASSERT_EQ(companionWindows(scene->windows()), windows);
    // These are the final frames, read after showing. Equality with the recorded ones means that
    // no window was shown in one place and then moved to another.
    std::vector<std::optional<QRect>> placed;
    for (QWidget* window : windows)
        placed.emplace_back(window->geometry());
    EXPECT_EQ(shown.frames(), placed);
}

// The annotation layer is never kept from a capture, which drew on it, but
// the next one is made ahead, hidden, while the scene is closed; a capture
// that comes before that makes its own.
TEST_F(KeptWindowsTest, EachCaptureTakesAFreshAnnotationLayerMadeAheadWhileTheSceneWasClosed)
{
    openCapture();
    // QPointer turns null when the widget is destroyed, which allows asking about the layer after
    // it may be gone.
    QPointer<QWidget> used = scene->windows().annotationWindowController()->window();
    const AnnotationLayerKeeper& keeper = scene->windows().keptAnnotationLayer();
    // Two rounds are needed: the second shows that another layer is made ahead after the first one
    // made ahead has been taken and used.
    for (int capture = 2; capture <= 3; ++capture) {
        SCOPED_TRACE(capture);
        scene->inputs().annotationMenuDidSelectTool(AnnotationMode::pen);
        ASSERT_TRUE(scene->isAnnotationModeEnabled());
        scene->setState(ScreenCaptureState::hidden);
        // No events are run by the test between closing and this check, so the used layer has to
        // be gone by the time setState() returns.
        EXPECT_TRUE(used.isNull());
        // The replacement isn't expected right after closing, so the event loop gets time to
        // produce it.
        ASSERT_TRUE(waitFor([&] { return keeper.kept() != nullptr; }));
        QWidget* ahead = keeper.kept()->window();
        EXPECT_FALSE(ahead->isVisible());
        EXPECT_TRUE(ahead->testAttribute(Qt::WA_WState_Created)) << "its native window is made ahead";

        openCapture();
        AnnotationWindowController* layer = scene->windows().annotationWindowController();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->window(), ahead);
        // Taking the layer empties the keeper, so one layer can't be handed to two captures.
        EXPECT_EQ(keeper.kept(), nullptr);
        EXPECT_TRUE(ahead->isVisible());
        EXPECT_EQ(ahead->geometry(), selection.toRect());
        // A pen was picked in the previous capture; no mode and an empty undo history show that
        // none of that came along.
        EXPECT_FALSE(layer->annotationMode().has_value());
        EXPECT_FALSE(layer->contentViewController()->annotationsParts().history->canUndo());
        EXPECT_EQ(layer->contentViewController()->delegate(), &scene->inputs());
        used = ahead;
    }

    // Closed and reopened with no wait between, unlike in the loop, so the capture arrives before
    // a layer could be waited for. The keeper must also still be empty after openCapture() has run
    // its events.
    scene->setState(ScreenCaptureState::hidden);
    openCapture();
    EXPECT_NE(scene->windows().annotationWindowController(), nullptr) << "taken before one was made ahead";
    EXPECT_EQ(keeper.kept(), nullptr);
}

// The pin button is read from the settings at each capture, kept header or not.
TEST_F(KeptWindowsTest, TheKeptHeaderShowsThePinButtonTheSettingsAskForNow)
{
    // The order takes the kept header through both changes: from no pin button to one, and back to
    // none.
    for (const AfterSelectionAction action :
         {AfterSelectionAction::pinSelection, AfterSelectionAction::showSelectedArea, AfterSelectionAction::pinSelection}) {
        SCOPED_TRACE(int(action));
        // Set before the capture opens, since that is when the header is expected to follow it.
        ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"))->setAfterSelectionAction(action);
        openCapture();
        SelectionHeaderViewController& header = *scene->windows().selectionHeaderWindowController()->contentViewController();
        EXPECT_EQ(header.pinButton() != nullptr, action == AfterSelectionAction::showSelectedArea);
        if (header.pinButton()) {
            EXPECT_TRUE(header.pinButton()->isVisibleTo(&header));
        }
        scene->setState(ScreenCaptureState::hidden);
    }
}

// The windows around the selection go with the overlay once the scene has
// stayed closed for the keep time; a capture within it keeps them.
TEST_F(KeptWindowsTest, TheKeptWindowsAreClosedOnceTheSceneStaysClosed)
{
    // Other top-level widgets may exist already, so the last check looks for windows that were not
    // in this list instead of expecting none.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    scene->setGrabMemoryKeepTime(std::chrono::milliseconds(300));
    openCapture();
    std::vector<QPointer<QWidget>> kept;
    for (QWidget* window : companionWindows(scene->windows()))
        kept.emplace_back(window);
    // The overlay goes last, so that the comparison with the companion windows below can leave it
    // out by stopping one element early.
    kept.emplace_back(scene->windows().overlayWindow());
    const auto allGone = [&] {
        // deleteLater() takes effect through a posted event that plain event processing in a test
        // may not deliver, so it is sent explicitly before looking at the pointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(kept.begin(), kept.end(), [](const QPointer<QWidget>& window) { return window.isNull(); });
    };

    scene->setState(ScreenCaptureState::hidden);
    openCapture();
    // Waits 600 ms, twice the keep time of 300 ms, so a closing timer still running from the
    // hidden spell would have fired by now. A passing run takes the whole wait.
    EXPECT_FALSE(testing::processEventsUntil(allGone, std::chrono::milliseconds(600)));
    EXPECT_EQ(companionWindows(scene->windows()), std::vector<QWidget*>(kept.begin(), kept.end() - 1));

    scene->setState(ScreenCaptureState::hidden);
    const CompanionWindowsKeeper& keeper = scene->windows().keptCompanionWindows();
    // Right after closing, the keeper still holds the controllers; this shows that the later nulls
    // come from the keep time running out.
    EXPECT_NE(keeper.kept<ToolbarWindowController>(), nullptr);
    EXPECT_NE(keeper.kept<UndoRedoWindowController>(), nullptr);
    EXPECT_TRUE(waitFor(allGone));
    EXPECT_EQ(keeper.kept<ToolbarWindowController>(), nullptr);
    EXPECT_EQ(keeper.kept<EmbeddedToolbarWindowController>(), nullptr);
    EXPECT_EQ(keeper.kept<SelectionHeaderWindowController>(), nullptr);
    EXPECT_EQ(keeper.kept<SizeControlWindowController>(), nullptr);
    EXPECT_EQ(keeper.kept<OCRToolbarWindowController>(), nullptr);
    EXPECT_EQ(keeper.kept<UndoRedoWindowController>(), nullptr);
    EXPECT_EQ(scene->windows().keptAnnotationLayer().kept(), nullptr);
    // Goes beyond the tracked pointers and catches any other new top-level window, such as a menu
    // or an annotation layer.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        return std::all_of(windows.begin(), windows.end(), [&](QWidget* window) { return before.contains(window); });
    })) << "no window of the capture is left";
}

} // namespace
} // namespace orvel
