/*
 * Turns the user's decision about the selection into a result: an image copied, uploaded, read for
 * text or pinned, or a recording started or stopped. Copy, share and text recognition run through
 * confirmSelection, which finishes annotating before performScreenshotAction picks the follow-up;
 * pinning finishes annotating on its own route. Both routes meet in takeSelectionPicture, which
 * hands over the picture later through a callback, cut from the frozen picture or grabbed from the
 * live screen. The scene may be hidden or gone by then, so the callbacks hold it by QPointer and
 * carry the rectangle and DPI they need.
 */
#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/SelectionPicture.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/core/utilities/Strings.h"
#include "app/editor/ImageEditorService.h"
#include "app/library/AppScreenCaptureHelperService.h"
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/recording/ScreencastScene.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "Platform/dispatch/MainQueue.h"

#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace orvel {

namespace {

// How long the display takes to show what lay under windows just hidden.
constexpr std::chrono::milliseconds windowsHiddenDelay{100};

// "Screenshot": the title of a screenshot with each word capitalised.
QString screenshotTitle()
{
    QStringList words = Strings::text(QStringLiteral("title_screenshot")).split(QLatin1Char(' '));
    for (QString& word : words) {
        // Two spaces in a row give an empty word, which stays in the list so that the join
        // restores the spacing. A title "full SCREEN shot" becomes "Full Screen Shot".
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

// A paused recording counts like a running one: the record button stops it, and windows hidden for
// a grab come back.
bool isRecordingOrPaused(ScreenCaptureState state)
{
    return state == ScreenCaptureState::recording || state == ScreenCaptureState::paused;
}

} // namespace

// Runs once annotating has finished. The rectangle comes from the annotation window's frame, so
// without that window there is nothing to capture.
void ScreenCaptureScene::performScreenshotAction(ScreenshotAction action)
{
    assertMainThread("ScreenCaptureScene::performScreenshotAction");
    AnnotationViewController* annotations
        = m_annotationWindowController ? m_annotationWindowController->contentViewController() : nullptr;
    const std::optional<QRectF> rect = annotations ? annotations->windowFrame() : std::nullopt;
    QWidget* window = m_annotationWindowController ? m_annotationWindowController->window() : nullptr;
    QScreen* screen = window ? window->screen() : nullptr;
    // Leaves before the state changes, so the selection stays open when its frame or screen is
    // unknown.
    if (!rect || !screen) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::undefinedProperty)));
        return;
    }
    // Both values are read while the annotation window still tells the screen; the callbacks that
    // use them run after the scene has been set to hidden.
    const int dpiDivisor = m_screenshotTaker->dpiDivisor(*screen);
    const ImageDPI dpi = ScreenshotHelper().dpi(*screen, dpiDivisor);
    switch (action) {
    case ScreenshotAction::copy:
        copyScreenshot(*rect, dpiDivisor, dpi);
        break;
    case ScreenshotAction::recognizeText:
        recognizeTextOfScreenshot(*rect);
        break;
    case ScreenshotAction::share:
        // Sharing needs an account: a user who is not logged in gets the picture on the clipboard
        // instead, by the same path as the copy action.
        if (m_userStore->isLoggedIn())
            saveAndUploadScreenshot(*rect, dpiDivisor, dpi);
        else
            copyScreenshot(*rect, dpiDivisor, dpi);
        break;
    }
    // Comes before the picture is delivered. That works because takeSelectionPicture has by now
    // read the annotation layer and any frozen picture, and only its completion is still to come.
    setState(ScreenCaptureState::hidden);
}

// Two asynchronous steps follow each other, picture then file, and the upload starts only from the
// saved file. The scene is tested anew in each callback, since it can go between them; a failure
// of either step ends the chain with an alert.
void ScreenCaptureScene::saveAndUploadScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi)
{
    takeSelectionPicture(rect, [scene = QPointer(this), rect, dpiDivisor, dpi](PictureResult picture) {
        if (!scene)
            return;
        if (picture.isFailure())
            return scene->reportScreenshotFailure(picture.error());
        scene->m_screenshotTaker->saveImage(
            picture.value(), dpiDivisor, dpi, rect, [scene](const ScreenshotTaker::ScreenshotResult& saved) {
                if (!scene)
                    return;
                if (saved.isFailure())
                    return scene->reportScreenshotFailure(saved.error());
                scene->m_shareService->uploadScreenshot(Screenshot(*saved.value().fileUrl), std::nullopt,
                                                        NotificationType::Kind::uploadingScreenshot);
            });
    });
}

// Works like the upload path, but the notification waits until the copy has succeeded and carries
// the screenshot's file with it.
void ScreenCaptureScene::copyScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi)
{
    takeSelectionPicture(rect, [scene = QPointer(this), rect, dpiDivisor, dpi](PictureResult picture) {
        if (!scene)
            return;
        if (picture.isFailure())
            return scene->reportScreenshotFailure(picture.error());
        scene->m_screenshotTaker->copyImage(
            picture.value(), dpiDivisor, rect, dpi, [scene](const ScreenshotTaker::ScreenshotResult& copied) {
                if (!scene)
                    return;
                if (copied.isFailure())
                    return scene->reportScreenshotFailure(copied.error());
                scene->m_userNotificationsSender->showNotification(
                    NotificationType::paste(screenshotTitle()), std::make_shared<Screenshot>(*copied.value().fileUrl));
            });
    });
}

// Needs neither divisor nor DPI, as the picture goes straight to the recognition and no file is
// written here. A failed grab shows no alert.
void ScreenCaptureScene::recognizeTextOfScreenshot(const QRectF& rect)
{
    // Every pixel of the display: small text needs them all.
    takeSelectionPicture(rect, [scene = QPointer(this)](PictureResult picture) {
        if (!scene)
            return;
        if (picture.isFailure()) {
            std::puts("Can't capture image for screenshot recognition");
            return;
        }
        scene->m_textRecognitionFlowManager->recognizeText(picture.value());
    });
}

void ScreenCaptureScene::shareSelection()
{
    confirmSelection(ScreenshotAction::share);
}

// The stored capture mode decides: screenshot mode shares the selection, any other mode starts or
// stops a recording.
void ScreenCaptureScene::captureButtonPressed()
{
    if (m_inputSettings->captureModeType() == CaptureModeType::screenshot)
        confirmSelection(ScreenshotAction::share);
    else
        toggleScreencastByShortcut();
}

void ScreenCaptureScene::copyScreenshotByShortcut()
{
    // Tracked before the confirmation, because the properties come from the annotation controller
    // and confirming leads to the scene being hidden.
    if (m_annotationWindowController)
        trackShareScreenshot(QStringLiteral("clipboard"), ActionTrigger::shortcut,
                             *m_annotationWindowController->contentViewController());
    confirmSelection(ScreenshotAction::copy);
}

void ScreenCaptureScene::recognizeTextInSelection()
{
    confirmSelection(ScreenshotAction::recognizeText);
}

void ScreenCaptureScene::toggleScreencastByShortcut()
{
    // Goes by the recorder's own state, not the scene's. A press while the recorder prepares is
    // ignored, so it neither starts a second recording nor stops one that does not run yet; after
    // an error a press starts afresh.
    switch (m_screencastScene->recordingState()) {
    case ScreenRecorderState::recording:
        stopScreencast();
        break;
    case ScreenRecorderState::prepareToRecording:
        break;
    case ScreenRecorderState::notRecording:
    case ScreenRecorderState::error:
        startScreencast(camelCaseToWords(QStringLiteral("shortcut")));
        break;
    }
}

void ScreenCaptureScene::pinSelection(ActionTrigger trigger)
{
    if (!m_annotationWindowController) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::annotationWindowControllerNil)));
        return;
    }
    QWidget* window = m_annotationWindowController->window();
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::undefinedProperty)));
        return;
    }
    // The event is sent before annotating ends, so it describes the annotations as they were when
    // the user pressed pin.
    m_analyticsService->track(ActionType::pinScreenshotWindow,
                              pinAnalyticsProperties(*m_annotationWindowController->contentViewController(),
                                                     trigger == ActionTrigger::shortcut));
    // The screen is held weakly as well, since a display can be unplugged before the callback
    // runs.
    finishAnnotation([scene = QPointer(this), screen = QPointer(screen)] {
        if (scene)
            scene->pinScreenshot(screen);
    });
}

// Reads the frame anew after annotating has finished. The editor gets the rectangle rounded
// outwards to whole points: x 10.4 with width 100 spans 10.4 to 110.4 and becomes x 10 with width
// 101.
void ScreenCaptureScene::pinScreenshot(QScreen* screen)
{
    const std::optional<QRectF> rect = m_annotationWindowController
                                           ? m_annotationWindowController->contentViewController()->windowFrame()
                                           : std::nullopt;
    if (!rect)
        return;
    takeSelectionPicture(*rect, [scene = QPointer(this), screen = QPointer(screen), rect = *rect](PictureResult picture) {
        if (!scene)
            return;
        if (picture.isFailure()) {
            scene->m_logService->error(QStringLiteral("Can't take screenshot"));
            return;
        }
        // The pinned window covers the selection exactly.
        scene->m_imageEditorService->openEditor(ImageEditorInputImageSource::image(picture.value()),
                                                rect.toAlignedRect(), screen, ImageEditorMode::pinnedWindow, {});
        // A pin made during a running recording leaves the state at recording; otherwise the scene
        // closes once the editor has been asked to open.
        if (scene->state() != ScreenCaptureState::recording)
            scene->setState(ScreenCaptureState::hidden);
    });
}

void ScreenCaptureScene::recordButtonPressed()
{
    // Tested before the capture mode, so that the button ends a recording whatever mode is stored
    // by then.
    if (isRecordingOrPaused(m_state))
        return stopScreencast();
    if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        return startScreencast(camelCaseToWords(QStringLiteral("buttonClick")));
    if (!m_annotationWindowController) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::annotationWindowControllerNil)));
        return;
    }
    trackShareScreenshot(std::nullopt, ActionTrigger::buttonClick,
                         *m_annotationWindowController->contentViewController());
    confirmSelection(ScreenshotAction::share);
}

void ScreenCaptureScene::confirmSelection(ScreenshotAction action)
{
    // Marked before annotating is finished, so the measured time includes that step.
    LatencyMarks::mark(LatencyMarks::selectionConfirmed);
    finishAnnotation([scene = QPointer(this), action] {
        if (scene)
            scene->performScreenshotAction(action);
    });
}

// Delivers the selection's picture with the annotations drawn on it. The completion is not called
// from within this method, so callers may change the state right after the call. It gets a failure
// when the grab fails, and is not called at all when the scene goes before the grab starts.
void ScreenCaptureScene::takeSelectionPicture(const QRectF& rect, PictureCompletion completion)
{
    AnnotationViewController* annotations
        = m_annotationWindowController ? m_annotationWindowController->contentViewController() : nullptr;
    QWidget* annotationWindow = m_annotationWindowController ? m_annotationWindowController->window() : nullptr;
    SelectionView* overlay = m_selectionController ? m_selectionController->selectionView() : nullptr;
    QScreen* screen = overlay ? overlay->screen() : m_screenCaptureHelper->primaryScreen();
    const qreal devicePixelRatio = screen ? screen->devicePixelRatio() : 1;
    // The layer is read now: the annotation window closes with the scene.
    const std::optional<QImage> layer
        = annotations ? std::optional(SelectionPicture::annotationLayer(*annotations, rect.size(), devicePixelRatio))
                      : std::nullopt;
    // Holds the layer by value, so it can still be drawn after the annotation window has closed.
    // Without annotations the picture passes through unchanged.
    const auto withLayer = [layer](const QImage& picture) {
        return layer ? SelectionPicture::compose(picture, *layer) : picture;
    };

    // Over a frozen picture no window has to be hidden and no delay is needed: the part is cut out
    // now, while the overlay exists, and only the completion is posted to the main queue.
    if (std::optional<QImage> frozen = overlay ? SelectionPicture::frozenPicture(*overlay, rect) : std::nullopt) {
        MainQueue::async([picture = withLayer(*frozen), completion = std::move(completion)] {
            completion(PictureResult::success(picture));
        });
        return;
    }

    // Over the live screen: grab it once the overlay and the annotation window are gone.
    const QList<QPointer<QWidget>> hidden{QPointer<QWidget>(overlay), QPointer<QWidget>(annotationWindow)};
    // The pointers are weak because either window may be missing from the start or be destroyed
    // during the wait.
    for (const QPointer<QWidget>& window : hidden) {
        if (window)
            window->hide();
    }
    // Grabbing at once could catch the annotations still on the display, and withLayer would then
    // draw them a second time. The lambda is mutable so that it can move the completion on into
    // the grab's callback.
    MainQueue::asyncAfter(windowsHiddenDelay, [scene = QPointer(this), rect, hidden, withLayer,
                                               completion = std::move(completion)]() mutable {
        if (!scene)
            return;
        scene->m_screenshotTaker->captureRect(
            scene->m_screenCaptureHelper->primaryScreen(), 1, std::nullopt, std::nullopt, rect,
            [scene, hidden, withLayer, completion = std::move(completion)](const ScreenshotTaker::ScreenshotResult& grab) {
                // Windows the scene still shows come back: a failure leaves the selection as it was.
                if (scene && (grab.isFailure() || isRecordingOrPaused(scene->state()))) {
                    for (const QPointer<QWidget>& window : hidden) {
                        if (window)
                            window->show();
                    }
                }
                // From here the completion runs even if the scene went during the grab, which is
                // why callers test their own pointer to it first.
                if (grab.isFailure())
                    return completion(PictureResult::failure(grab.error()));
                completion(PictureResult::success(withLayer(grab.value().image)));
            });
    });
}

// The common end of failed copies and uploads: the log keeps the bare description, while the user
// sees it within a sentence.
void ScreenCaptureScene::reportScreenshotFailure(const ScreenshotTakerError& error)
{
    m_logService->error(ErrorValue(error.description));
    m_alertsPresenter->showError(QStringLiteral("The screenshot was not saved: %1").arg(error.description));
}

} // namespace orvel
