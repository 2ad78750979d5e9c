#pragma once

#include "app/capture/AnnotationLayerKeeper.h"
#include "app/capture/CompanionWindowsKeeper.h"
#include "app/capture/FrozenPicture.h"
#include "app/capture/OverlayWindowKeeper.h"
#include "app/capture/SelectionView.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/core/system/OpenAlerts.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;
class QWindow;

namespace orvel {

class AnyToolbarViewController;
class AnnotationWindowController;
class EmbeddedToolbarWindowController;
class InputSettingsService;
class KeyboardFocus;
class KeyboardGrabber;
class OCRToolbarWindowController;
class ScreenCaptureScene;
class SelectionHeaderWindowController;
class SelectionWindowController;
class SettingsService;
class SizeControlWindowController;
class ToolbarWindowController;
class UndoRedoWindowController;
class WebcamScene;
class WindowShortcut;

// The windows of a capture: the selection overlay and its companions (the
// annotation layer, the bottom and embedded toolbars, the header, the size
// control, the text-recognition button, undo/redo, the camera overlay), with
// their layout around the selection, their levels, the scene's keys while
// the overlay is shown, and the frozen picture of the screen under the
// overlay. Each companion window belongs to the overlay. The overlay and the
// windows around the selection are kept, hidden, for the next capture, and
// the next capture's annotation layer is made ahead, until
// releaseKeptWindows(). Main thread.
class CaptureWindows final : public QObject {
    Q_OBJECT

public:
    explicit CaptureWindows(ScreenCaptureScene& scene);
    ~CaptureWindows() override;

    // The overlay and all that belongs to it; nothing while an overlay exists.
    void showSelection(QScreen* screen, const std::optional<QImage>& image, InitialImageMode imageMode,
                       const QRectF& rect);
    // Closes the annotation layer, and hides the overlay and the windows
    // around the selection, kept for the next capture. The alerts put aside
    // come back.
    void closeAllWindows();
    // Hides the application's open alerts until the scene closes, so that
    // they are not in its pictures and leave it the keys and the mouse, then
    // runs the action: a moment later when an alert went, once the programs
    // below it have drawn themselves again.
    void afterOpenAlertsAside(std::function<void()> action);
    // Shows the alerts put aside again.
    void bringBackOpenAlerts();
    // Hides the alerts on screen as the recording starts, until the scene
    // ends, and puts the scene's windows back on top if they were lowered
    // under one.
    void putAlertsAsideForRecording();
    void releaseKeptWindows();
    // The hidden overlay kept for the next capture, if any.
    QWidget* keptOverlayWindow() const;
    const CompanionWindowsKeeper& keptCompanionWindows() const { return m_companionKeeper; }
    const AnnotationLayerKeeper& keptAnnotationLayer() const { return m_layerKeeper; }
    void closeSelectionHeaderAndSizeControl();
    // The embedded toolbar goes when it lies over the rectangle (global
    // coordinates), so that it stays out of the recorded picture.
    void closeEmbeddedToolbarOver(const QRectF& rect);
    // Ends annotating, takes the scene's controls off the selection and runs
    // the action 0.1 s later (at once over a frozen picture of the screen),
    // unless the scene has closed by then. One action ends a scene: another
    // asked for meanwhile (a key pressed twice, a key and a click) does
    // nothing, as does one asked for with no scene on screen.
    void finishAnnotation(std::function<void()> action);
    // Whether the scene on screen has had its capture confirmed, the action
    // for it on its way.
    bool isCaptureConfirmed() const { return m_shownScene && m_finishedScene == m_shownScene; }
    // The action, to run later for the scene on screen now: it does nothing
    // once that scene has closed, also while a later one is open.
    std::function<void()> forThisScene(std::function<void()> action) const;

    // Lays every companion window out around the selection (global coordinates).
    void selectionFrameDidChange(const QRectF& rect);
    // Whether the bottom toolbar or the header would leave the screen, so that
    // the vertical toolbar inside the selection takes their place.
    bool shouldEmbedToolbar() const;
    bool canShowUndoRedo(const QRectF& rect) const;

    // Raises the windows in level order, kept above others while floating.
    void applyWindowLevels();
    bool isFloating() const { return m_isFloating; }
    // Lowers the windows to the normal level (false), so that a window of
    // another kind can come to the front, or raises them above others again.
    void setFloating(bool floating);
    // Runs `opening`, which opens alerts, with the scene's windows below
    // them, and puts the windows back on top once those alerts are answered.
    // While a recording is underway they wait, as every other alert does
    // while the scene stands, until the scene ends.
    void runBelowAlert(const std::function<void()>& opening);
    // Where the selection and the controls around it lie on the screen
    // (global coordinates); empty without a selection.
    QRect controlsFrame() const;

    // Passes annotating on or off to the overlay and the annotation layer.
    void applyAnnotationMode(bool enabled, AnnotationMode mode);

    // The keys of the capture (Escape and the annotation layer's keys) work
    // in the scene's windows; dropped while the selection moves or a
    // recording starts.
    void registerKeys();
    void unregisterKeys();
    // Whether the Escape key leaves the capture now.
    bool hasEscapeKey() const { return m_escHotKey != nullptr; }
    // The scene's keys reach it whatever the mouse did: a click through the
    // overlay gives another program the focus, but not the keyboard, which
    // the overlay holds from its showing until the scene closes, an alert
    // comes up or a recording begins. The scene's own windows still hear
    // their keys (a text being typed, a size).
    void holdKeyboard();
    void releaseKeyboard();
    // Lets the keyboard go for a recording, so that the recorded program
    // hears what the user types and no key reaches the scene: to the recorded
    // window when the scene records one, else to the window of another
    // program that had it before the scene, else, that one gone or none
    // there, to no window. The recording's own keys are desktop-wide.
    void giveKeyboardToRecordedProgram();
    // The scene on screen records this window of another program (picked for
    // its recording); it gets the keyboard once the recording starts.
    void setRecordedWindow(quint32 window) { m_recordedWindow = window; }
    // Whether the overlay holds the keyboard now.
    bool holdsKeyboard() const;

    // The selection's picture in the frozen picture of the screen, in its
    // device pixels; none while the overlay shows the live screen.
    std::optional<QImage> frozenPicture(const QRectF& rect) const;
    // Whether the overlay still shows a frozen picture of the screen.
    bool showsFrozenPicture() const;

    // The selection overlay's window, which every companion window belongs to.
    QWidget* overlayWindow() const;

    SelectionWindowController* selectionController() const { return m_selectionController.get(); }
    AnnotationWindowController* annotationWindowController() const { return m_annotationWindowController.get(); }
    SelectionHeaderWindowController* selectionHeaderWindowController() const
    {
        return m_selectionHeaderWindowController.get();
    }
    EmbeddedToolbarWindowController* embeddedToolbarWindowController() const
    {
        return m_embeddedToolbarWindowController.get();
    }
    ToolbarWindowController* toolbarWindowController() const { return m_toolbarWindowController.get(); }
    UndoRedoWindowController* undoRedoWindowController() const { return m_undoRedoWindowController.get(); }
    SizeControlWindowController* sizeControlWindowController() const { return m_sizeControlWindowController.get(); }
    OCRToolbarWindowController* ocrToolbarWindowController() const { return m_ocrToolbarWindowController.get(); }
    WebcamScene* webcamScene() const { return m_webcamScene.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAnnotationOverlay(const std::optional<QImage>& image, InitialImageMode imageMode, const QRectF& rect);
    // Each takes its window (kept, made ahead or new) and wires it to the
    // scene, without showing it.
    void takeAnnotationWindow();
    void takeBottomToolbar();
    void takeSelectionHeader();
    void takeEmbeddedToolbar();
    void takeSizeControl();
    void takeOCRToolbar();
    void takeUndoRedoWindow();
    // Shows the windows around the selection once they have their places.
    void showCompanionWindows();
    void showWebcamScene();
    // The scene drives the toolbar's modes, shutter and settings, its tools
    // act on the annotation layer, and it offers the default colours.
    void wireToolbar(AnyToolbarViewController& toolbar);
    // The screen as it is before the overlay covers it, for the dimming
    // outside the selection where no compositing manager dims the live
    // screen: the full frozen picture, else a picture taken now.
    void takeBackdrop(QScreen& screen, const std::optional<QImage>& image, InitialImageMode imageMode);
    // Where a frozen picture of part of the screen is shown: at its own size,
    // centred on the screen, when its aspect ratio differs from the
    // selection's; else over the selection.
    QRectF frozenPictureArea(const QImage& image, InitialImageMode imageMode, const QScreen& screen,
                             const QRectF& rect) const;
    // Gives the keyboard to the recorded window, else to the other program's
    // window that had it before the scene, else to no window.
    void handKeyboardOver();
    // The overlay, or a window that belongs to it.
    bool isSceneWindow(const QWindow* window) const;
    // The keyboard goes with the mouse: to the annotation layer while a tool
    // is in use, else to the overlay.
    void giveKeyboardToMouseTaker(bool annotating);
    // The area under the annotation layer as it is on screen, for the tools
    // that need what lies below their marks.
    void pictureAreaUnderAnnotations();
    // The windows of the scene's controls around and inside the selection,
    // from the lowest level to the highest; none for a control not taken.
    std::vector<QWidget*> controlWindows() const;
    // Where the scene's controls are on screen now (global coordinates).
    QList<QRect> shownControlFrames() const;
    // The screen as it was before the scene's windows showed: the overlay's
    // backdrop, or else the frozen picture; none with neither.
    const FrozenPicture* screenBelowControls() const;
    // Takes the window off the screen, kept for the next capture.
    template<class Controller>
    void putAway(std::unique_ptr<Controller>& controller);
    // The toolbars' manager drives the toolbars on screen only.
    void giveToolbarsToManager();
    // The controls inside the selection keep off the text being typed.
    void typedTextFrameDidChange();

    ScreenCaptureScene& m_scene;
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};

    OverlayWindowKeeper m_overlayKeeper;
    CompanionWindowsKeeper m_companionKeeper;
    AnnotationLayerKeeper m_layerKeeper;
    std::unique_ptr<SelectionWindowController> m_selectionController;
    std::unique_ptr<AnnotationWindowController> m_annotationWindowController;
    std::unique_ptr<SelectionHeaderWindowController> m_selectionHeaderWindowController;
    std::unique_ptr<EmbeddedToolbarWindowController> m_embeddedToolbarWindowController;
    std::unique_ptr<ToolbarWindowController> m_toolbarWindowController;
    std::unique_ptr<UndoRedoWindowController> m_undoRedoWindowController;
    std::unique_ptr<SizeControlWindowController> m_sizeControlWindowController;
    std::unique_ptr<OCRToolbarWindowController> m_ocrToolbarWindowController;
    std::unique_ptr<WebcamScene> m_webcamScene;
    std::unique_ptr<WindowShortcut> m_escHotKey;
    std::unique_ptr<KeyboardGrabber> m_keyboard;
    std::unique_ptr<KeyboardFocus> m_keyboardFocus;
    // The window of another program that had the keyboard as the scene came.
    std::optional<quint32> m_focusBeforeScene;
    // The window of another program that the scene on screen records.
    std::optional<quint32> m_recordedWindow;
    bool m_keyboardWanted = false;
    std::optional<FrozenPicture> m_frozenPicture;
    // The screen read as the overlay came without a picture to freeze (where
    // no compositing manager can dim the live screen).
    std::optional<FrozenPicture> m_backdrop;
    Cancellable m_ocrButtonCancellable;
    bool m_isFloating = true;
    // The scenes opened so far; the number of the one on screen, none while
    // closed; the one whose annotation is finished for an action.
    quint64 m_scenesOpened = 0;
    std::optional<quint64> m_shownScene;
    std::optional<quint64> m_finishedScene;
    // Alerts on screen; the windows stay lowered while there is one.
    int m_alertsShown = 0;
    // The alerts that were open when the scene came, and those opened since
    // elsewhere than in another window of the application, hidden while it
    // stands.
    std::unique_ptr<OpenAlerts::Aside> m_alertsAside;
    // The alerts that were on screen as the recording started, and those
    // opened during it, hidden until the scene ends.
    std::unique_ptr<OpenAlerts::Aside> m_alertsAsideForRecording;
};

} // namespace orvel
