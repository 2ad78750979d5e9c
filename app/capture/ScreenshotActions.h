#pragma once

#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/capture/ScreenCaptureSceneTypes.h"
#include "app/capture/ScreenshotTaker.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/toolbars/RecordButtonViewControllerDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QObject>
#include <QRectF>

#include <functional>

class QScreen;

namespace orvel {

class AlertsPresenterService;
class ImageEditorService;
class InputSettingsService;
class ScreenCaptureScene;
class ShareService;
class UserAccountStoreService;
class UserNotificationsService;

// What the user does with a selection: take the screenshot (saved and
// uploaded when signed in, copied otherwise), copy it, recognise its text,
// pin it, or start and stop a recording, by button or by key. The picture of
// the selection is cut from the frozen picture of the screen when the overlay
// shows one, else grabbed from the screen once the scene's windows are gone.
// Main thread.
class ScreenshotActions final : public QObject,
                                public AnnotationWindowControllerDelegate,
                                public AnnotationActionsDelegate,
                                public SelectionHeaderViewControllerDelegate,
                                public RecordButtonViewControllerDelegate {
    Q_OBJECT

public:
    explicit ScreenshotActions(ScreenCaptureScene& scene);

    void performScreenshotAction(ScreenshotAction action);
    void saveAndUploadScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi);
    void copyScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi);
    void recognizeTextOfScreenshot(const QRectF& rect);
    void toggleScreencastByShortcut();
    void pinSelection(ActionTrigger trigger);
    void pinScreenshot(QScreen* screen);

    // AnnotationWindowControllerDelegate
    void shareSelection() override;
    // AnnotationActionsDelegate
    void captureButtonPressed() override;
    void copyScreenshotByShortcut() override;
    void pinSelectionByShortcut() override { pinSelection(ActionTrigger::shortcut); }
    void recognizeTextInSelection() override;
    // SelectionHeaderViewControllerDelegate
    void pinButtonPressed() override { pinSelection(ActionTrigger::buttonClick); }
    // RecordButtonViewControllerDelegate
    void recordButtonPressed() override;
    void pauseButtonPressed() override;
    void cancelTimerBeforeRecording() override;

private:
    using PictureResult = Result<QImage, ScreenshotTakerError>;
    using PictureCompletion = std::function<void(PictureResult)>;

    // The user chose what to do with the selection: the action runs once the
    // scene's controls are off the screen.
    void confirmSelection(ScreenshotAction action);
    // The selected area as the user sees it, annotations included, without
    // the scene's controls, in full device pixels. Cut from the frozen
    // picture it comes at once, before the caller closes the scene's windows;
    // read from the live screen on a later turn of the main queue, while the
    // actions live.
    void takeSelectionPicture(const QRectF& rect, PictureCompletion completion);
    // Tells the user why the screenshot they asked for was not saved.
    void reportScreenshotFailure(const ScreenshotTakerError& error);

    ScreenCaptureScene& m_scene;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<UserNotificationsService> m_userNotificationsSender{QStringLiteral("userNotificationsService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel
