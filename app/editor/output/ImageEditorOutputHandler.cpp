/*
 * Routes an editor's finished PNG by its result type: two types only delete it, the others go
 * through the library store first. Once the library has its copy, the editor's own file is
 * deleted, an edited library image gives way to the new one, and the screenshot is uploaded or
 * copied depending on the login. A refused file takes a separate path that tries to keep it,
 * copies it if it is a picture and reports the refusal. Clipboard outcomes arrive in callbacks,
 * which hold values and service pointers instead of the handler.
 */
#include "app/editor/output/ImageEditorOutputHandler.h"

#include "app/core/analytics/AnalyticsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/RefusedCapture.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/UnsavedCaptures.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QFile>
#include <QImage>

namespace orvel {

namespace {

void deleteFile(const QUrl& fileURL)
{
    QFile::remove(fileURL.toLocalFile());
}

// Splitting at single spaces keeps empty parts where spaces are doubled, so those are skipped
// before the first letter is touched, and joining restores the same spacing: "screen  shot"
// becomes "Screen  Shot".
QString capitalizedWords(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

void ImageEditorOutputHandler::handle(const ImageEditorOutput& output, const ImageEditorInputImageSource& input)
{
    if (output.type == ImageEditorResultType::closeAndNotSave
        || output.type == ImageEditorResultType::closedWithoutChanges) {
        deleteFile(output.imageFileURL);
        return;
    }
    // The copy comes before any deletion. On a refusal the editor's file and the edited original
    // are both still in place, and keepRefused works from that file.
    const ScreenCaptureStoreService::FileResult libraryURL = m_store->copyImageIntoLibrary(output.imageFileURL);
    if (!libraryURL)
        return keepRefused(output.imageFileURL, libraryURL.error().localizedDescription());
    const auto screenshot = std::make_shared<Screenshot>(libraryURL.value());
    deleteFile(output.imageFileURL);

    // Only an input opened from a file and edited in place is replaced. An input of another kind,
    // or another mode, leaves its source alone.
    if (const auto* inputURL = std::get_if<QUrl>(&input.content);
        inputURL && output.mode == ImageEditorMode::editExistingImage)
        replaceInput(*inputURL);

    // Saving without upload ends here, after the replacement above, so an edited original is
    // replaced for this type too.
    if (output.type == ImageEditorResultType::closeAndSaveWithoutUpload)
        return;
    if (m_userStore->isLoggedIn())
        upload(*screenshot, output.analyticsProperties);
    else
        copyToClipboard(screenshot, output.analyticsProperties);
}

void ImageEditorOutputHandler::keepRefused(const QUrl& imageURL, const QString& reason)
{
    RefusedCapture refused{reason};
    // Loading the file decides the rest: only a readable picture is moved to the unsaved captures
    // and put on the clipboard. If keeping it fails, keptAt still names the editor's file and the
    // problem is reported along with the refusal.
    const QImage image(imageURL.toLocalFile());
    // What is no picture stays where the editor wrote it.
    refused.keptAt = imageURL;
    if (!image.isNull()) {
        const Result<QUrl, FileSystemError> kept = UnsavedCaptures(*m_directories)
                                                       .keepFile(imageURL, m_captureHelper->fileName(
                                                                               QStringLiteral("Screen Shot"),
                                                                               QStringLiteral("png")));
        if (kept)
            refused.keptAt = kept.value();
        else
            refused.keepingProblem = kept.error().localizedDescription();
    }
    // Takes the refusal by value, so each call sets the clipboard outcome on its own copy before
    // logging it and showing the message.
    const auto tell = [log = m_log.get(), alerts = m_alerts.get()](RefusedCapture told, bool copied) {
        told.copiedToClipboard = copied;
        told.log(*log);
        alerts->showError(told.message());
    };
    if (image.isNull())
        return tell(refused, false);
    // The copy may finish after the handler is gone: what it needs is held here.
    m_pasteboard->copy(image, [tell, refused](bool copied) { tell(refused, copied); });
}

void ImageEditorOutputHandler::replaceInput(const QUrl& inputURL)
{
    // The capture is looked up by its file URL and handed to the share service before the local
    // file is deleted.
    m_shareService->deleteCapture(m_store->screenCapture(inputURL));
    deleteFile(inputURL);
}

void ImageEditorOutputHandler::upload(const Screenshot& screenshot, const AnalyticsProperties& properties)
{
    m_shareService->uploadScreenshot(screenshot, std::nullopt, NotificationType::Kind::uploadingScreenshot);
    // Tracked right after the upload is requested, without looking at its outcome; the clipboard
    // path tracks only after a successful copy.
    m_analytics->track(ActionType::shareScreenshot, properties);
}

void ImageEditorOutputHandler::copyToClipboard(const std::shared_ptr<Screenshot>& screenshot,
                                               AnalyticsProperties properties)
{
    // Read from the library file, because handle has already deleted the one the editor wrote.
    const QImage image(screenshot->fileURL().toLocalFile());
    if (image.isNull()) {
        m_alerts->showError(Strings::text(QStringLiteral("ime_error_cantInstantiateImageFromCapturedWindow")));
        return;
    }
    // The copy may finish after the handler is gone: the services are held here.
    m_pasteboard->copy(image, [screenshot, properties = std::move(properties), notifications = m_notifications.get(),
                               analytics = m_analytics.get(), alerts = m_alerts.get()](bool copied) mutable {
        if (!copied) {
            alerts->showError(Strings::text(QStringLiteral("ime_error_cantCopyToClipboard")));
            return;
        }
        notifications->showNotification(
            NotificationType::paste(capitalizedWords(Strings::text(QStringLiteral("title_screenshot")))), screenshot);
        // Added only once the copy has succeeded. The lambda is mutable because it changes its own
        // captured properties here.
        properties[ActionProperty::shareMethod] = QStringLiteral("clipboard");
        analytics->track(ActionType::shareScreenshot, properties);
    });
}

} // namespace orvel
