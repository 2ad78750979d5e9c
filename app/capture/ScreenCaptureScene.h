#pragma once

#include "app/capture/ScreenCaptureSceneError.h"
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/capture/ScreenshotData.h"
#include "app/capture/ScreenshotHelper.h"
#include "app/capture/ScreenshotTaker.h"
#include "app/capture/SelectionDelegate.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SelectionPresetService.h"
#include "app/capture/SelectionView.h"
#include "app/capture/SelectionWindowController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarViewControllerDelegate.h"
#include "app/capture/toolbars/RecordButtonViewControllerDelegate.h"
#include "app/capture/toolbars/ToolbarDelegate.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/annotationtools/AnnotationColor.h"
#include "app/core/analytics/ActionProperty.h"
#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/WebcamScene.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QImage>
#include <vector>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QTimer;

namespace orvel {

class AlertsPresenterService;
class AnalyticsService;
class AnnotationViewController;
class AnyToolbarViewController;
class AnnotationWindowController;
class CaptureDevicesService;
class DesktopHideIconsService;
class EmbeddedToolbarWindowController;
class DirectoriesService;
class GIFConverterFlowService;
class ImageEditorService;
class InputSettingsService;
class OCRToolbarWindowController;
class ScreenCapturesManager;
class ScreencastScene;
class ScreenRecorderHotKeys;
class ScreenCaptureSceneToolbarsManager;
class SettingsService;
class ShareService;
class StatusItemService;
class TextRecognitionFlowManager;
class TimerBeforeRecordingManager;
class ToolbarWindowController;
class UndoRedoWindowController;
class UserAccountStoreService;
class UserNotificationsService;
class WindowShortcut;
class AppScreenCaptureHelperService;

enum class ScreenCaptureState { hidden, selection, recording, paused };

// Who asked for a capture of the screenshot tool.
enum class ScreenshotTrigger { systemScreenshot, cli, capturePreviousSelection };

template<>
struct RawValues<ScreenshotTrigger> {
    static constexpr std::array<std::pair<ScreenshotTrigger, std::string_view>, 3> table {{
        {ScreenshotTrigger::systemScreenshot, "systemScreenshot"},
        {ScreenshotTrigger::cli, "CLI"},
        {ScreenshotTrigger::capturePreviousSelection, "capturePreviousSelection"},
    }};
};

// A capture of the screenshot tool, as the scene takes it over.
struct CapturedScreenshot {
    std::optional<QImage> image;
    // Qt's global coordinates; none when the tool could not tell.
    std::optional<QRectF> rect;
    // A problem met while capturing; it travels only in the analytics.
    std::optional<ErrorValue> error;
    int retries = 0;
    ScreenshotTrigger trigger = ScreenshotTrigger::cli;
};

// What the selection turns into once the user picks an action.
enum class ScreenshotAction { share = 0, copy = 1, recognizeText = 2 };

// How a pin or a recording was asked for; reported in analytics as words.
enum class ActionTrigger { buttonClick, shortcut };

struct ScreenCaptureSceneOptions {
    // Set and read by the recording half.
    bool trimVideoAfterScreencast = false;
};

// The controller every screenshot and every recording passes through: the
// capture's state, the selection overlay with its companion windows
// (annotation layer, toolbars, header, size control, text-recognition button,
// undo/redo, camera overlay), the hand-over of a finished capture to the
// image editor or to the screenshot actions, and the recording's start,
// pause and end. The launch service makes one lazily and keeps it for the
// whole run. Main thread only.
//
// Each assignment of the state, also of the value it already has, runs the
// state handler, which ends by posting "screencastStarted" (recording) or
// "screencastStopped" (every other state).
class ScreenCaptureScene : public QObject,
                           public SelectionDelegate,
                           public SizeControlDelegate,
                           public SelectionHeaderViewControllerDelegate,
                           public RecordButtonViewControllerDelegate,
                           public ToolbarDelegate,
                           public EmbeddedToolbarViewControllerDelegate,
                           public AnnotationWindowControllerDelegate,
                           public AnnotationViewControllerDelegate,
                           public AnnotationMenuDelegate,
                           public DevicePermissionServiceDelegate,
                           public WebcamSceneDelegate,
                           public ScreencastEventsHandler {
    Q_OBJECT

public:
    explicit ScreenCaptureScene(std::unique_ptr<ScreenshotTaker> screenshotTaker = std::make_unique<ScreenshotTaker>());
    ~ScreenCaptureScene() override;

    ScreenCaptureScene(const ScreenCaptureScene&) = delete;
    ScreenCaptureScene& operator=(const ScreenCaptureScene&) = delete;

    // --- State ---------------------------------------------------------------

    virtual ScreenCaptureState state() const { return m_state; }
    // Runs the state handler with the previous state, whatever the values.
    void setState(ScreenCaptureState state);

    // --- Entry points --------------------------------------------------------

    // A capture of the screenshot tool as the launch service hands it over:
    // trigger cli, no retries, no error.
    virtual void didTakeScreenshot(const ScreenshotData& data);
    // Opens the image editor with the capture, or shows it frozen in the
    // selection overlay.
    void didTakeScreenshot(const CapturedScreenshot& capture);
    // The application's own area selection over a frozen picture (in memory
    // only) of the screen under the pointer, starting with the latest
    // selection or a rectangle of the size centred on the pointer.
    virtual void startAreaSelection(const QSizeF& size);
    // Opens the selection overlay on the screen with the rectangle; a mode
    // replaces the stored capture mode.
    virtual void startSelection(QScreen* screen, const std::optional<QImage>& frozenImage,
                                const std::optional<CaptureModeType>& mode, const QRectF& selectionRect);
    // Recording to paused and back; any other state becomes paused.
    void togglePause();
    // Ends text editing when a text is edited, else leaves the capture.
    void handleEscapeKey();

    // Where a capture lies: its rectangle, else its image's size in points
    // centred on the screen; none without either.
    static std::optional<QRectF> imageRect(const CapturedScreenshot& capture, const QScreen& screen);

    // --- Annotation mode -----------------------------------------------------

    // The tool of the annotation layer; the settings' default at first.
    AnnotationMode annotationMode();
    void setAnnotationMode(AnnotationMode mode);
    bool isAnnotationModeEnabled() const { return m_isAnnotationModeEnabled; }
    // Runs annotationModeEnabledDidChange() on every assignment.
    void setAnnotationModeEnabled(bool enabled);
    bool isEditingText() const { return m_isEditingText; }
    bool isFloating() const { return m_isFloating; }
    // The properties of the capture on screen that the next switch into
    // annotation mode reports; only captures of the screenshot tool have them.
    const std::optional<AnalyticsProperties>& anotateProperties() const { return m_anotateProperties; }

    // --- Windows -------------------------------------------------------------

    // The overlay and all that belongs to it; nothing while an overlay exists.
    void showSelection(QScreen* screen, const std::optional<QImage>& image, InitialImageMode imageMode,
                       const QRectF& rect);
    void showAnnotationOverlay(const std::optional<QImage>& image, InitialImageMode imageMode, const QRectF& rect);
    void showAnnotationWindow();
    void showBottomToolbar();
    void showSelectionHeader();
    void showEmbeddedToolbar();
    void showSizeControl();
    void showOCRToolbar();
    void showUndoRedoWindow();
    void showWebcamScene();
    void closeAllWindows();
    void closeSelectionHeaderAndSizeControl();
    // Lays every companion window out around the selection (global coordinates).
    void selectionFrameDidChange(const QRectF& rect);
    // Whether the bottom toolbar or the header would leave the screen, so that
    // the vertical toolbar inside the selection takes their place.
    bool shouldEmbedToolbar() const;
    bool canShowUndoRedo(const QRectF& rect) const;
    // Raises the windows in level order, kept above others while floating.
    void applyWindowLevels();
    // Ends annotating, takes the scene's controls off the selection and runs
    // the action 0.1 s later (at once over a frozen picture of the screen),
    // unless the scene is gone by then.
    void finishAnnotation(std::function<void()> action);
    // With a device, whether its access is not denied; without one (video)
    // the camera overlay hides and the answer is true.
    bool checkDevicePermission(const std::optional<CaptureDevice>& device, bool isVideo);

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
    ScreenCaptureSceneToolbarsManager& toolbarsManager() const { return *m_toolbarsManager; }
    UndoRedoWindowController* undoRedoWindowController() const { return m_undoRedoWindowController.get(); }
    SizeControlWindowController* sizeControlWindowController() const { return m_sizeControlWindowController.get(); }
    OCRToolbarWindowController* ocrToolbarWindowController() const { return m_ocrToolbarWindowController.get(); }
    WebcamScene* webcamScene() const { return m_webcamScene.get(); }
    ScreencastScene& screencastScene() const { return *m_screencastScene; }
    ScreenCaptureSceneFramesManager& framesManager() const { return *m_framesManager; }
    // Whether the Escape key leaves the capture now.
    bool hasEscapeKey() const { return m_escHotKey != nullptr; }

    // --- Selection changes ---------------------------------------------------

    // SelectionDelegate
    void selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                              const QEasingCurve& timingFunction) override;
    void selectionDidReceiveMouseDown() override;
    void selectionDidChangeFrame(const QRectF& frame) override;
    void selectionDidReceiveDoubleClick() override;

    // SizeControlDelegate
    void sizeControlDidSelectPreset(SelectionPresetType preset) override;

    // Moves the selection to the rectangle (global coordinates) in 0.3 s.
    void applySelectionFrame(const QRectF& rect, bool coversScreen);
    // The whole screen, or back to the selection before it.
    void toggleFullScreenSelection();
    void selectionFrameChangeWillBegin();
    void selectionFrameChangeDidEnd(const QRectF& rect);

    // --- Analytics -----------------------------------------------------------

    AnalyticsProperties shareAnalyticsProperties(AnnotationViewController& annotationViewController);
    AnalyticsProperties pinAnalyticsProperties(AnnotationViewController& annotationViewController, bool viaShortcut);
    // Empty without an annotation window.
    AnalyticsProperties annotationAnalyticsProperties();
    AnalyticsProperties screencastAnalyticsProperties(qint64 lengthSeconds);
    void trackShareScreenshot(const std::optional<QString>& shareMethod, ActionTrigger trigger,
                              AnnotationViewController& annotationViewController);

    // --- Screenshot actions --------------------------------------------------

    void performScreenshotAction(ScreenshotAction action);
    void saveAndUploadScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi);
    void copyScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi);
    void recognizeTextOfScreenshot(const QRectF& rect);
    // AnnotationWindowControllerDelegate
    void shareSelection() override;
    // AnnotationViewControllerDelegate
    void captureButtonPressed() override;
    void copyScreenshotByShortcut() override;
    void pinSelectionByShortcut() override { pinSelection(ActionTrigger::shortcut); }
    void recognizeTextInSelection() override;
    void toggleScreencastByShortcut();
    void pinSelection(ActionTrigger trigger);
    void pinScreenshot(QScreen* screen);

    // SelectionHeaderViewControllerDelegate
    void pinButtonPressed() override { pinSelection(ActionTrigger::buttonClick); }

    // RecordButtonViewControllerDelegate
    void recordButtonPressed() override;
    void pauseButtonPressed() override { togglePause(); }
    void cancelTimerBeforeRecording() override;

    // --- Capture modes, input devices and permissions ------------------------

    // ToolbarDelegate
    void selectCaptureMode(CaptureModeType mode) override;
    void toggleInputDevice(CaptureDeviceType type) override;
    // ScreenCaptureSettingsMenuDelegate
    void performCaptureSettingsAction(const CaptureSettingsAction& action) override;

    void selectInputDevice(const std::optional<CaptureDevice>& device, CaptureDeviceType type);

    // DevicePermissionServiceDelegate
    void devicePermissionRequestDidStart() override { lowerWindowLevels(); }
    void devicePermissionDidResolve(CaptureDeviceType type, bool granted) override
    {
        handleDevicePermission(type, granted);
    }
    void lowerWindowLevels();
    void handleDevicePermission(CaptureDeviceType type, bool granted);

    // WebcamSceneDelegate
    void webcamViewDidClose() override;

    // AnnotationViewControllerDelegate
    void annotationColorsDidChange(const std::vector<AnnotationColor>& colors) override;
    void selectedAnnotationColorDidChange(const AnnotationColor& color) override;
    void selectAnnotationMode(AnnotationMode mode) override;
    void toggleAnnotationMode() override;
    void textEditingDidBegin() override;
    void textEditingDidEnd() override;

    // AnnotationMenuDelegate
    void annotationMenuDidSelectTool(AnnotationMode mode) override;
    void annotationMenuDidSelectColor(int index) override;

    // --- Recording -----------------------------------------------------------

    // Starts a recording of the selection, with the countdown when one is set.
    void startScreencast(const QString& source);
    // Stops the running recording.
    virtual void stopScreencast();
    void beginRecording(const QString& source);
    void startRecording();
    void startCountdownBeforeRecording(int seconds);
    void endRecordingScene();

    // ScreencastEventsHandler
    void screencastWillStart(const QRectF& rect) override;
    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

    ScreenCaptureSceneOptions& options() { return m_options; }

private:
    void stateDidChange(ScreenCaptureState previous);
    void annotationModeEnabledDidChange(bool previous);
    // The selection overlay's window, which every companion window belongs to.
    QWidget* overlayWindow() const;
    // The size of a frozen image shown at its own size, when its aspect
    // ratio differs from the selection's; none for an empty selection.
    std::optional<QSizeF> initialImageRect(const std::optional<QImage>& image, InitialImageMode imageMode,
                                           const QScreen& screen, const QRectF& rect) const;
    // Escape leaves the capture while the key exists.
    void registerEscapeKey();
    // The scene drives the toolbar's modes, shutter and settings, its tools
    // act on the annotation layer, and it offers the default colours.
    void wireToolbar(AnyToolbarViewController& toolbar);
    // The screen whose frame holds the mouse pointer.
    QScreen* screenUnderMouse() const;
    // Width, height, annotations, colours, undo and redo of the capture on screen.
    void insertCanvasProperties(AnalyticsProperties& properties, AnnotationViewController& annotationViewController);

    ScreenCaptureState m_state = ScreenCaptureState::hidden;

    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<DevicePermissionService> m_devicePermissionsService{QStringLiteral("devicePermissionService")};
    LazyInjected<CaptureDevicesService> m_captureDevicesService{QStringLiteral("captureDevicesService")};
    LazyInjected<UserNotificationsService> m_userNotificationsSender{QStringLiteral("userNotificationsService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<DesktopHideIconsService> m_desktopService{QStringLiteral("desktopHideIconsService")};
    LazyInjected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    LazyInjected<SelectionPresetService> m_selectionPresetService{QStringLiteral("selectionPresetsService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};

    std::unique_ptr<TextRecognitionFlowManager> m_textRecognitionFlowManager;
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
    std::unique_ptr<ScreenshotTaker> m_screenshotTaker;
    std::shared_ptr<ScreenCaptureSceneFramesManager> m_framesManager;
    std::unique_ptr<ScreenCaptureSceneToolbarsManager> m_toolbarsManager;
    std::unique_ptr<ScreenCapturesManager> m_screencapturesManager;
    ScreenCaptureSceneOptions m_options;
    Cancellable m_ocrButtonCancellable;
    bool m_isFloating = true;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_isAnnotationModeEnabled = false;
    std::optional<AnalyticsProperties> m_anotateProperties;
    bool m_isEditingText = false;
    std::unique_ptr<ScreencastScene> m_screencastScene;
    std::unique_ptr<ScreenRecorderHotKeys> m_screenRecorderHotKeys;
    std::unique_ptr<TimerBeforeRecordingManager> m_timerBeforeRecordingManager;

    // Screenshot actions and capture inputs: members
    using PictureResult = Result<QImage, ScreenshotTakerError>;
    using PictureCompletion = std::function<void(PictureResult)>;

    // The user chose what to do with the selection: the action runs once the
    // scene's controls are off the screen.
    void confirmSelection(ScreenshotAction action);
    // The selected area as the user sees it, annotations included, without
    // the scene's controls, in full device pixels; on a later turn of the
    // main queue, while the scene lives.
    void takeSelectionPicture(const QRectF& rect, PictureCompletion completion);
    // Tells the user why the screenshot they asked for was not saved.
    void reportScreenshotFailure(const ScreenshotTakerError& error);
    // Lowers the scene's windows to the normal level (false), so that an
    // alert can come to the front, or raises them above other windows again.
    void setFloating(bool floating);
    // Both toolbars mark the current annotation tool.
    void showAnnotationModeInToolbars();

    // Denied-access alerts on screen; the windows stay lowered while there is one.
    int m_deviceAlertsShown = 0;
};

} // namespace orvel
