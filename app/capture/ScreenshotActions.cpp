/*
 * Carries out what the user chose for the selection: copy, share, recognise text, pin, or start
 * and stop a recording. The first three pass through confirmSelection(), which has the controls
 * removed and then calls performScreenshotAction(), while pinning takes a similar path of its own.
 * Both get their picture from takeSelectionPicture(), which answers at once from a frozen picture
 * or grabs the live screen after a wait. Later steps run in callbacks that first test whether this
 * object still exists. The scene supplies windows, frames and state; it is held by reference and
 * must outlive this object.
 */
#include "app/capture/ScreenshotActions.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ScreenshotFailureReport.h"
#include "app/capture/SelectionPicture.h"
#include "app/capture/SelectionWindowController.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/utilities/LatencyMarks.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/editor/ImageEditorOpening.h"
#include "app/editor/ImageEditorService.h"
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/recording/ScreencastScene.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QScreen>
#include <QWidget>

#include <chrono>

namespace orvel {

namespace {

// How long the display takes to show what lay under windows just hidden.
constexpr std::chrono::milliseconds windowsHiddenDelay{100};

// "Screenshot": the title of a screenshot with each word capitalised.
QString screenshotTitle()
{
    QStringList words = Strings::text(QStringLiteral("title_screenshot")).split(QLatin1Char(' '));
    for (QString& word : words) {
        // Two spaces in a row give an empty word, which is kept so that join() restores both. The
        // rest of a word is lowered: "screenSHOT" becomes "Screenshot".
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

ScreenshotActions::ScreenshotActions(ScreenCaptureScene& scene) : m_scene(scene) {}

// Runs once the controls are gone. Without a frame, a screen or an annotation window it logs an
// error and leaves the state of the scene unchanged. Otherwise it starts the chosen action and
// hides the scene without waiting for the result.
void ScreenshotActions::performScreenshotAction(ScreenshotAction action)
{
    assertMainThread("ScreenshotActions::performScreenshotAction");
    const QRectF rect = m_scene.framesManager().captureFrame();
    QScreen* screen = m_scene.framesManager().selectedScreen();
    if (rect.isEmpty() || !screen || !m_scene.windows().annotationWindowController()) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::undefinedProperty)));
        return;
    }
    ScreenshotTaker& taker = m_scene.screenshotTaker();
    // The DPI is worked out with this divisor, so the two belong together and are passed on as a
    // pair.
    const int dpiDivisor = taker.dpiDivisor(*screen);
    const ImageDPI dpi = ScreenshotHelper().dpi(*screen, dpiDivisor);
    switch (action) {
    case ScreenshotAction::copy:
        copyScreenshot(rect, dpiDivisor, dpi);
        break;
    case ScreenshotAction::recognizeText:
        recognizeTextOfScreenshot(rect);
        break;
    case ScreenshotAction::share:
        // An upload needs an account. Without one, sharing copies the picture to the clipboard.
        if (m_userStore->isLoggedIn())
            saveAndUploadScreenshot(rect, dpiDivisor, dpi);
        else
            copyScreenshot(rect, dpiDivisor, dpi);
        break;
    }
    // Comes after the action has started, because takeSelectionPicture() reads the marks and any
    // frozen picture from windows that are still open. A live grab is still pending here; when it
    // ends it finds the hidden state and leaves the overlay hidden.
    m_scene.setState(ScreenCaptureState::hidden);
}

// Three steps, each started by the callback of the one before: take the picture, save it, upload
// the file. A failure in the first two is reported and ends the chain. If this object is destroyed
// on the way, the chain stops without a report, even when the file is already saved.
void ScreenshotActions::saveAndUploadScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi)
{
    takeSelectionPicture(rect, [actions = QPointer(this), rect, dpiDivisor, dpi](PictureResult picture) {
        if (!actions)
            return;
        if (picture.isFailure())
            return actions->reportScreenshotFailure(picture.error());
        actions->m_scene.screenshotTaker().saveImage(
            picture.value(), dpiDivisor, dpi, rect, [actions](const ScreenshotTaker::ScreenshotResult& saved) {
                if (!actions)
                    return;
                if (saved.isFailure())
                    return actions->reportScreenshotFailure(saved.error());
                actions->m_shareService->uploadScreenshot(Screenshot(*saved.value().fileUrl), std::nullopt,
                                                          NotificationType::Kind::uploadingScreenshot);
            });
    });
}

// Follows the same pattern as the upload, with the clipboard as its goal. It also serves a share
// without an account.
void ScreenshotActions::copyScreenshot(const QRectF& rect, int dpiDivisor, const ImageDPI& dpi)
{
    takeSelectionPicture(rect, [actions = QPointer(this), rect, dpiDivisor, dpi](PictureResult picture) {
        if (!actions)
            return;
        if (picture.isFailure())
            return actions->reportScreenshotFailure(picture.error());
        actions->m_scene.screenshotTaker().copyImage(
            picture.value(), dpiDivisor, rect, dpi, [actions](const ScreenshotTaker::ScreenshotResult& copied) {
                if (!actions)
                    return;
                if (copied.isFailure())
                    return actions->reportScreenshotFailure(copied.error());
                // Success alone does not prove that the clipboard was filled. Without this test
                // the user could be told to paste something that is not there.
                if (!copied.value().copiedToClipboard)
                    return;
                actions->m_userNotificationsSender->showNotification(
                    NotificationType::paste(screenshotTitle()), std::make_shared<Screenshot>(*copied.value().fileUrl));
            });
    });
}

void ScreenshotActions::recognizeTextOfScreenshot(const QRectF& rect)
{
    // Every pixel of the display: small text needs them all.
    takeSelectionPicture(rect, [actions = QPointer(this)](PictureResult picture) {
        if (!actions)
            return;
        // A failure is only printed here, whereas copying and uploading show an alert.
        if (picture.isFailure()) {
            printLine(QStringLiteral("Can't capture image for screenshot recognition"));
            return;
        }
        actions->m_scene.textRecognitionFlowManager().recognizeText(picture.value());
    });
}

void ScreenshotActions::shareSelection()
{
    confirmSelection(ScreenshotAction::share);
}

// In the recording modes this goes through the shortcut path, so a recording started here is
// reported as started by a shortcut.
void ScreenshotActions::captureButtonPressed()
{
    if (m_inputSettings->captureModeType() == CaptureModeType::screenshot)
        confirmSelection(ScreenshotAction::share);
    else
        toggleScreencastByShortcut();
}

void ScreenshotActions::copyScreenshotByShortcut()
{
    // Tracked before the selection is confirmed, while the annotations can still be read as the
    // user left them. Without an annotation window nothing is tracked, and
    // performScreenshotAction() later logs the missing window.
    if (AnnotationWindowController* annotationWindow = m_scene.windows().annotationWindowController())
        m_scene.analytics().trackShareScreenshot(QStringLiteral("clipboard"), ActionTrigger::shortcut,
                                                 *annotationWindow->contentViewController());
    confirmSelection(ScreenshotAction::copy);
}

void ScreenshotActions::recognizeTextInSelection()
{
    confirmSelection(ScreenshotAction::recognizeText);
}

void ScreenshotActions::toggleScreencastByShortcut()
{
    switch (m_scene.screencastScene().recordingState()) {
    case ScreenRecorderState::recording:
        m_scene.stopScreencast();
        break;
    // While a recording is being prepared, a press neither stops it nor starts a second one.
    case ScreenRecorderState::prepareToRecording:
        break;
    case ScreenRecorderState::notRecording:
    // A failed recording counts as none, so the next press can start again.
    case ScreenRecorderState::error:
        m_scene.startScreencast(camelCaseToWords(QStringLiteral("shortcut")));
        break;
    }
}

// Checks and tracks at once, because the pin itself is made later, when the controls are gone. The
// screen is the one selected at the time of the press; its QPointer becomes null if the display is
// removed in the meantime.
void ScreenshotActions::pinSelection(ActionTrigger trigger)
{
    AnnotationWindowController* annotationWindow = m_scene.windows().annotationWindowController();
    if (!annotationWindow) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::annotationWindowControllerNil)));
        return;
    }
    QScreen* screen = m_scene.framesManager().selectedScreen();
    if (!screen) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::undefinedProperty)));
        return;
    }
    m_scene.analytics().trackPin(*annotationWindow->contentViewController(), trigger == ActionTrigger::shortcut);
    m_scene.windows().finishAnnotation([actions = QPointer(this), screen = QPointer(screen)] {
        if (actions)
            actions->pinScreenshot(screen);
    });
}

// The frame is read before the scene is hidden and kept by value, so the pin lands where the
// selection was. A failed picture is logged and leaves the scene open. While a recording runs the
// scene stays as it is; in other states it is hidden before the editor opens.
void ScreenshotActions::pinScreenshot(QScreen* screen)
{
    const QRectF rect = m_scene.framesManager().captureFrame();
    if (rect.isEmpty())
        return;
    takeSelectionPicture(rect, [actions = QPointer(this), screen = QPointer(screen), rect](PictureResult picture) {
        if (!actions)
            return;
        if (picture.isFailure()) {
            actions->m_logService->error(QStringLiteral("Can't take screenshot"));
            return;
        }
        // The scene goes first, and the alerts it put aside come back: the
        // window manager raises the editor a question belongs to with the
        // question, which would cover a pin opened before.
        if (actions->m_scene.state() != ScreenCaptureState::recording)
            actions->m_scene.setState(ScreenCaptureState::hidden);
        // The pinned window covers the selection exactly.
        actions->m_imageEditorService->openEditor(ImageEditorInputImageSource::image(picture.value()),
                                                  ImageEditorOpening::frameOver(rect), screen,
                                                  ImageEditorMode::pinnedWindow, {});
    });
}

// The order of the tests matters: a running or paused recording is stopped whatever the capture
// mode is now. Only after that does the mode decide between starting a recording and sharing a
// screenshot.
void ScreenshotActions::recordButtonPressed()
{
    if (isRecordingOrPaused(m_scene.state()))
        return m_scene.stopScreencast();
    if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        return m_scene.startScreencast(camelCaseToWords(QStringLiteral("buttonClick")));
    AnnotationWindowController* annotationWindow = m_scene.windows().annotationWindowController();
    if (!annotationWindow) {
        m_logService->error(ErrorValue(errorDescription(ScreenCaptureSceneError::annotationWindowControllerNil)));
        return;
    }
    m_scene.analytics().trackShareScreenshot(std::nullopt, ActionTrigger::buttonClick,
                                             *annotationWindow->contentViewController());
    confirmSelection(ScreenshotAction::share);
}

void ScreenshotActions::pauseButtonPressed()
{
    m_scene.togglePause();
}

void ScreenshotActions::cancelTimerBeforeRecording()
{
    m_scene.cancelTimerBeforeRecording();
}

void ScreenshotActions::confirmSelection(ScreenshotAction action)
{
    // Marked before the controls are removed, so the wait in finishAnnotation() counts towards the
    // measured time.
    LatencyMarks::mark(LatencyMarks::selectionConfirmed);
    m_scene.windows().finishAnnotation([actions = QPointer(this), action] {
        if (actions)
            actions->performScreenshotAction(action);
    });
}

// Gives completion the picture of rect with the annotations drawn over it, or an error. With a
// frozen picture completion runs before this method returns, otherwise some time later, so callers
// must cope with both. It is not called at all if this object or the screen is gone when the wait
// ends.
void ScreenshotActions::takeSelectionPicture(const QRectF& rect, PictureCompletion completion)
{
    CaptureWindows& windows = m_scene.windows();
    AnnotationWindowController* annotationWindowController = windows.annotationWindowController();
    AnnotationViewController* annotations
        = annotationWindowController ? annotationWindowController->contentViewController() : nullptr;
    QScreen* screen = m_scene.framesManager().selectedScreen();
    // The layer uses the pixel ratio of the display so that it can match the picture. The fallback
    // of 1 matters only for a frozen picture, as the live path stops without a screen.
    const qreal devicePixelRatio = screen ? screen->devicePixelRatio() : 1;
    // The layer is read now: the annotation window closes with the scene.
    const std::optional<QImage> layer
        = annotations ? std::optional(SelectionPicture::annotationLayer(*annotations, rect.size(), devicePixelRatio))
                      : std::nullopt;
    // The lambda keeps its own copy of the layer, which therefore outlives the annotation window.
    // QImage shares its pixels, so the copy costs little.
    const auto withLayer = [layer](const QImage& picture) {
        return layer ? SelectionPicture::compose(picture, *layer) : picture;
    };

    // Answers before any window is hidden, as a frozen picture does not depend on what the screen
    // shows now.
    if (std::optional<QImage> frozen = windows.frozenPicture(rect))
        return completion(PictureResult::success(withLayer(*frozen)));

    // Over the live screen: grab it once the overlay and the annotation window are gone.
    const QList<QPointer<QWidget>> hidden{QPointer<QWidget>(windows.overlayWindow()),
                                          QPointer<QWidget>(annotationWindowController ? annotationWindowController->window()
                                                                                       : nullptr)};
    // The windows are hidden and not closed, so that they can be shown again after the grab. An
    // entry becomes null if its window is destroyed during the wait.
    for (const QPointer<QWidget>& window : hidden) {
        if (window)
            window->hide();
    }
    // The lambda is mutable so that completion can be moved on into the next callback; in a const
    // lambda it would be copied.
    MainQueue::asyncAfter(windowsHiddenDelay, [actions = QPointer(this), screen = QPointer(screen), rect, hidden,
                                               withLayer, completion = std::move(completion)]() mutable {
        if (!actions || !screen)
            return;
        actions->m_scene.screenshotTaker().captureRect(
            screen, 1, std::nullopt, std::nullopt, rect,
            [actions, hidden, withLayer, completion = std::move(completion)](const ScreenshotTaker::ScreenshotResult& grab) {
                // Windows the scene still shows come back: a failure leaves the selection as it was.
                // A closed scene keeps its overlay hidden for the next capture.
                const ScreenCaptureState state = actions ? actions->m_scene.state() : ScreenCaptureState::hidden;
                // During a selection the windows return only if the grab failed; while recording
                // or paused they return in either case. Copy, share and text recognition have set
                // the state to hidden by now, so this mainly serves pinning.
                if (state != ScreenCaptureState::hidden && (grab.isFailure() || isRecordingOrPaused(state))) {
                    for (const QPointer<QWidget>& window : hidden) {
                        if (window)
                            window->show();
                    }
                }
                // Completion comes after the windows are restored, because it may change the state
                // itself, as pinScreenshot() does.
                if (grab.isFailure())
                    return completion(PictureResult::failure(grab.error()));
                completion(PictureResult::success(withLayer(grab.value().image)));
            });
    });
}

// The capture windows can be kept above others, so the alert is shown through runBelowAlert() to
// keep them from covering it. The lambda borrows error by reference and has to run before this
// method returns.
void ScreenshotActions::reportScreenshotFailure(const ScreenshotTakerError& error)
{
    ScreenshotFailureReport::log(*m_logService, error);
    m_scene.windows().runBelowAlert([&] { m_alertsPresenter->showError(ScreenshotFailureReport::message(error)); });
}

} // namespace orvel
