/*
 * Takes a capture from request to finished image or file. The settings and the target are gathered
 * into a WriteRequest first, then the pixels come from the grabber or from the caller, and
 * finish() parts the ways: without a file the reduced image goes straight to the completion, with
 * one it is reduced, encoded and written on the writer queue. Completions are posted to the main
 * queue and dropped once m_lifetime, which the taker alone owns, has expired. The work on the
 * writer queue uses static functions and what the request carries, so it never reaches into the
 * taker.
 */
#include "app/capture/ScreenshotTaker.h"

#include "app/core/utilities/LatencyMarks.h"
#include "app/library/LibraryFolderWriter.h"
#include "app/library/SavedCaptureThumbnails.h"
#include "app/library/UnsavedCaptures.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/ScreenCoordinates.h"
#include "Platform/grab/ScreenGrabber.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QScreen>

#include <cmath>

namespace orvel {

namespace {

constexpr qreal metresPerInch = 0.0254;

using ScreenshotResult = ScreenshotTaker::ScreenshotResult;

// Leaves keptAt, keepingProblem and copiedToClipboard at their defaults; whoever keeps or copies
// the picture later fills them in.
ScreenshotResult failure(ScreenshotTakerError::Kind kind, const QString& description)
{
    return ScreenshotResult::failure({kind, description});
}

ScreenshotResult noScreen()
{
    return failure(ScreenshotTakerError::Kind::noScreen, QStringLiteral("There is no screen to capture"));
}

QString extension(ImageFormat format)
{
    return format == ImageFormat::jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
}

// An outcome that holds neither an image nor an error counts as the person's refusal, so a new
// alternative in ScreenGrabOutcome would be reported as cancelled until it gets a branch here.
Result<QImage, ScreenshotTakerError> pixelsOf(ScreenGrabOutcome outcome)
{
    using PixelsResult = Result<QImage, ScreenshotTakerError>;
    if (auto* image = std::get_if<QImage>(&outcome))
        return PixelsResult::success(std::move(*image));
    if (const auto* error = std::get_if<ScreenGrabError>(&outcome))
        return PixelsResult::failure({ScreenshotTakerError::Kind::grab, error->description()});
    return PixelsResult::failure({ScreenshotTakerError::Kind::cancelled, QStringLiteral("The screenshot was cancelled")});
}

// Image files state their resolution per metre: 72 dots per inch is 72 / 0.0254 = 2834.6, rounded
// to 2835.
int dotsPerMetre(qreal dotsPerInch)
{
    return static_cast<int>(std::lround(dotsPerInch / metresPerInch));
}

} // namespace

// The file a capture goes to.
struct ScreenshotTaker::FileTarget {
    QString name;
    // Empty when folderError is set, so write() looks at the error before it uses the folder.
    QString folder;
    // Why the folder could not be named; the capture is then only kept among the unsaved ones.
    std::optional<ScreenshotTakerError> folderError;
    // Names where the unsaved captures are kept.
    std::shared_ptr<DirectoriesService> directories;
};

// Everything the queue needs to finish one capture, read on the main thread.
struct ScreenshotTaker::WriteRequest {
    // Empty until grabAndFinish() fills it, except for pixels the caller brought along.
    QImage image;
    QRectF rect;
    int dpiDivisor = 1;
    // None writes the file without a resolution.
    std::optional<ImageDPI> dpi;
    // None means that the image is only handed back: nothing is encoded and the writer queue is
    // not used.
    std::optional<FileTarget> file;
    ImageFormat format = ImageFormat::png;
    // A fraction that write() multiplies by 100 for Qt's quality scale.
    double jpegQuality = 0.5;
    // Set while a copy to the clipboard is still to be made. When it is empty, finish() copies the
    // picture itself if the library refuses it.
    ReducedHandler whenReduced;
};

ScreenshotTaker::ScreenshotTaker() : ScreenshotTaker(PlatformLoader::forApplication().createScreenGrabber()) {}

ScreenshotTaker::ScreenshotTaker(std::shared_ptr<ScreenGrabber> grabber, std::shared_ptr<SerialQueue> writerQueue)
    : m_grabber(std::move(grabber)), m_writerQueue(std::move(writerQueue))
{
}

ScreenshotTaker::~ScreenshotTaker() = default;

void ScreenshotTaker::releaseKeptMemory()
{
    m_grabber->releaseKeptMemory();
}

std::shared_ptr<SerialQueue> ScreenshotTaker::makeWriterQueue()
{
    return std::make_shared<SerialQueue>(QStringLiteral("com.orvel.ScreenshotWriter"));
}

// The ratio is cut to a whole number: 2.75 gives 2 and 1.5 gives 1, so a screen at 1.5 is not
// reduced. The lower bound of 1 keeps a ratio below 1 from becoming a division by zero in
// downscale().
int ScreenshotTaker::dpiDivisor(const QScreen& screen) const
{
    if (m_inputSettings->screenshotQuality() == ScreenshotSize::large)
        return 1;
    return qMax(1, static_cast<int>(screen.devicePixelRatio()));
}

// Format and quality are fixed here, at the time of the call. libraryFile() picks the name's
// extension from the same setting during the same call, so name and contents still agree if the
// setting changes before the file is written.
ScreenshotTaker::WriteRequest ScreenshotTaker::makeRequest(QImage image, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                                                           std::optional<FileTarget> file, const QRectF& rect) const
{
    return {std::move(image), rect, dpiDivisor, dpi, std::move(file), m_inputSettings->imageFormat(),
            m_inputSettings->jpegQuality(), {}};
}

void ScreenshotTaker::captureRect(QScreen* screen, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                                  const std::optional<QUrl>& fileURL, const QRectF& rect, Completion completion)
{
    assertMainThread("ScreenshotTaker::captureRect");
    if (!screen)
        return deliver(std::move(completion), noScreen());
    std::optional<FileTarget> file = fileURL ? std::optional(fileAt(*fileURL)) : std::nullopt;
    grabAndFinish(*screen, makeRequest({}, dpiDivisor, dpi, std::move(file), rect), std::move(completion));
}

void ScreenshotTaker::saveScreenshot(int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect,
                                     Completion completion)
{
    saveGrab(dpiDivisor, dpi, rect, {}, std::move(completion));
}

void ScreenshotTaker::copyScreenshot(int dpiDivisor, const QRectF& rect, const ImageDPI& dpi, Completion completion)
{
    // This wraps the completion in place, so it has to be a statement of its own before the
    // completion is moved on; as an argument of the next call it could be evaluated after the
    // move.
    ReducedHandler copy = copyToClipboard(completion);
    saveGrab(dpiDivisor, dpi, rect, std::move(copy), std::move(completion));
}

void ScreenshotTaker::saveImage(const QImage& image, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                                const QRectF& rect, Completion completion)
{
    saveTakenImage(image, dpiDivisor, dpi, rect, {}, std::move(completion));
}

void ScreenshotTaker::copyImage(const QImage& image, int dpiDivisor, const QRectF& rect, const ImageDPI& dpi,
                                Completion completion)
{
    // As in copyScreenshot(), the completion must be wrapped before it is moved away.
    ReducedHandler copy = copyToClipboard(completion);
    saveTakenImage(image, dpiDivisor, dpi, rect, std::move(copy), std::move(completion));
}

void ScreenshotTaker::saveGrab(int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect,
                               ReducedHandler whenReduced, Completion completion)
{
    assertMainThread("ScreenshotTaker::saveScreenshot");
    QScreen* screen = m_screenCaptureHelper->primaryScreen();
    if (!screen)
        return deliver(std::move(completion), noScreen());
    WriteRequest saving = makeRequest({}, dpiDivisor, dpi, libraryFile(), rect);
    saving.whenReduced = std::move(whenReduced);
    grabAndFinish(*screen, std::move(saving), std::move(completion));
}

void ScreenshotTaker::saveTakenImage(const QImage& image, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                                     const QRectF& rect, ReducedHandler whenReduced, Completion completion)
{
    assertMainThread("ScreenshotTaker::saveImage");
    WriteRequest saving = makeRequest(image, dpiDivisor, dpi, libraryFile(), rect);
    // Pixels kept one for one need no reducing: they are handed on at once.
    if (whenReduced && dpiDivisor < 2)
        whenReduced(reduce(saving));
    else
        saving.whenReduced = std::move(whenReduced);
    // A handler already run above is not in the request, so the writer queue does not run it a
    // second time.
    finish(std::move(saving), std::move(completion));
}

ScreenshotTaker::ReducedHandler ScreenshotTaker::copyToClipboard(Completion& completion) const
{
    // Shared by the returned handler, which sets it, and the wrapped completion, which reads it,
    // since the two are stored and run apart. It starts false, so a capture that fails before the
    // handler runs, for instance in the grab, reports no copy.
    const auto copied = std::make_shared<bool>(false);
    completion = [completion = std::move(completion), copied](ScreenshotResult result) {
        if (result.isSuccess()) {
            ScreenshotData data = result.value();
            data.copiedToClipboard = *copied;
            result = ScreenshotResult::success(std::move(data));
        } else {
            ScreenshotTakerError error = result.error();
            error.copiedToClipboard = *copied;
            result = ScreenshotResult::failure(std::move(error));
        }
        completion(result);
    };
    // Holds the clipboard service itself and not the taker, as the handler travels with the
    // request.
    return [pasteboard = m_pasteboardHelper.get(), copied](const QImage& image) {
        pasteboard->copy(image, [copied](bool tookIt) { *copied = tookIt; });
    };
}

void ScreenshotTaker::takeFullScreenScreenshot(QScreen* screen, int dpiDivisor, Completion completion)
{
    assertMainThread("ScreenshotTaker::takeFullScreenScreenshot");
    if (!screen)
        return deliver(std::move(completion), noScreen());
    grabAndFinish(*screen, makeRequest({}, dpiDivisor, std::nullopt, libraryFile(), screen->geometry()),
                  std::move(completion));
}

QImage ScreenshotTaker::downscale(const QImage& image, int n)
{
    if (n < 2)
        return image;
    // Both sides are divided as whole numbers, so 1001 x 601 at n = 2 becomes 500 x 300. The
    // aspect ratio is ignored because the target size is already worked out, and keeping it could
    // shrink a side further.
    return image.scaled(image.width() / n, image.height() / n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A folder that cannot be named does not stop the capture. The error travels in the target, and
// write() still encodes the picture and keeps it among the unsaved captures.
ScreenshotTaker::FileTarget ScreenshotTaker::libraryFile() const
{
    const QString name = m_screenCaptureHelper->fileName(QStringLiteral("Screen Shot"),
                                                         extension(m_inputSettings->imageFormat()));
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelUserFilesDirectory();
    if (folder.isFailure()) {
        m_logService->error(folder.error(), {}, true, false);
        return {name, QString(), ScreenshotTakerError{ScreenshotTakerError::Kind::libraryFolder,
                                                      folder.error().localizedDescription()},
                m_directoriesService.get()};
    }
    return {name, folder.value().toLocalFile(), std::nullopt, m_directoriesService.get()};
}

ScreenshotTaker::FileTarget ScreenshotTaker::fileAt(const QUrl& fileURL) const
{
    const QFileInfo file(fileURL.toLocalFile());
    return {file.fileName(), file.absolutePath(), std::nullopt, m_directoriesService.get()};
}

void ScreenshotTaker::grabAndFinish(QScreen& screen, WriteRequest request, Completion completion)
{
    // Copied out first because the request itself is moved into the closure below.
    const QRectF rect = request.rect;
    // A plain `this` will do here, since grab() runs the closure only while the taker lives. The
    // closure moves its request and completion out, so it is good for one call.
    grab(screen, rect, [this, request = std::move(request), completion = std::move(completion)](PixelsResult pixels) mutable {
        if (pixels.isFailure())
            return deliver(std::move(completion), ScreenshotResult::failure(pixels.error()));
        request.image = std::move(pixels).value();
        finish(std::move(request), std::move(completion));
    });
}

void ScreenshotTaker::grab(QScreen& screen, const QRectF& rect, std::function<void(PixelsResult)> completion)
{
    // Callers speak in Qt's global coordinates and the grabber in native ones; this is the one
    // place where they are converted.
    const QRect native = ScreenCoordinates::toNative(rect, screen);
    // A desktop that asks the person first answers on a later turn, perhaps
    // after the taker is gone.
    m_grabber->grab(native, [completion = std::move(completion),
                             lifetime = std::weak_ptr(m_lifetime)](ScreenGrabOutcome outcome) {
        // Marked ahead of the lifetime check, so a grab that outlasts the taker is counted too.
        LatencyMarks::mark(LatencyMarks::screenGrabDone);
        if (lifetime.lock())
            completion(pixelsOf(std::move(outcome)));
    });
}

void ScreenshotTaker::finish(WriteRequest request, Completion completion)
{
    if (!request.file) {
        // Nothing to encode: a frozen picture or a canvas never waits behind
        // a file being written.
        const QImage image = reduce(request);
        return deliver(std::move(completion), ScreenshotResult::success({image, request.rect, std::nullopt}));
    }
    // A capture not copied already is copied when the library refuses it.
    std::shared_ptr<PasteboardHelperService> copyIfRefused = request.whenReduced ? nullptr : m_pasteboardHelper.get();
    // The handler had to be looked at before this line, which moves the request away. The job
    // captures no `this`, and its weak pointer decides only whether the callbacks run, not whether
    // the file is written.
    m_writerQueue->async([request = std::move(request), completion = std::move(completion), copyIfRefused,
                          lifetime = std::weak_ptr(m_lifetime)]() mutable {
        const QImage image = reduce(request);
        // Posted before the slow encoding and writing, so the clipboard has the picture early and
        // the handler is queued ahead of the completion.
        if (request.whenReduced) {
            MainQueue::async([whenReduced = std::move(request.whenReduced), image, lifetime] {
                if (lifetime.lock())
                    whenReduced(image);
            });
        }
        ScreenshotResult result = write(request, image);
        // Where a copy is already on its way copyIfRefused is null, and the failure takes the
        // ordinary road below.
        if (result.isFailure() && copyIfRefused)
            return copyRefused(std::move(copyIfRefused), image, std::move(result), std::move(completion), lifetime);
        MainQueue::async([completion = std::move(completion), result = std::move(result), lifetime] {
            if (lifetime.lock())
                completion(result);
        });
    });
}

// The lifetime is checked twice: once when the main queue gets to the job, and again when the
// clipboard answers, as the taker may have gone in between. The failure keeps its reason and the
// place where the picture was kept; only the clipboard flag changes.
void ScreenshotTaker::copyRefused(std::shared_ptr<PasteboardHelperService> pasteboard, const QImage& image,
                                  ScreenshotResult refused, Completion completion, const std::weak_ptr<bool>& lifetime)
{
    MainQueue::async([pasteboard = std::move(pasteboard), image, refused = std::move(refused),
                      completion = std::move(completion), lifetime]() mutable {
        if (!lifetime.lock())
            return;
        pasteboard->copy(image, [refused = std::move(refused), completion = std::move(completion), lifetime](bool copied) {
            if (!lifetime.lock())
                return;
            ScreenshotTakerError error = refused.error();
            error.copiedToClipboard = copied;
            completion(ScreenshotResult::failure(std::move(error)));
        });
    });
}

// Posts even a result that is known at once, such as a missing screen, so the caller's method has
// returned before its completion runs.
void ScreenshotTaker::deliver(Completion completion, ScreenshotResult result) const
{
    MainQueue::async([completion = std::move(completion), result = std::move(result),
                      lifetime = std::weak_ptr(m_lifetime)] {
        if (lifetime.lock())
            completion(result);
    });
}

// For a rectangle 400 points wide on a screen at ratio 2 the image has 800 pixels. Divisor 2
// leaves 400 pixels for 400 / 2 = 200 points, a ratio of 2 again; divisor 1 leaves 800 pixels for
// 400 points, also 2. An image thus keeps the screen's sharpness and shrinks in points instead. A
// rectangle without width leaves the ratio as it was.
QImage ScreenshotTaker::reduce(const WriteRequest& request)
{
    QImage image = downscale(request.image, request.dpiDivisor);
    const qreal pointWidth = request.rect.width() / qMax(1, request.dpiDivisor);
    if (pointWidth > 0)
        image.setDevicePixelRatio(image.width() / pointWidth);
    return image;
}

// Needs a request with a file; finish() has turned the others away by then.
ScreenshotTaker::ScreenshotResult ScreenshotTaker::write(const WriteRequest& request, const QImage& image)
{
    // Tagged on a copy, so the image handed back and the thumbnail do not carry the file's
    // resolution.
    QImage tagged = image;
    if (request.dpi) {
        tagged.setDotsPerMeterX(dotsPerMetre(request.dpi->width));
        tagged.setDotsPerMeterY(dotsPerMetre(request.dpi->height));
    } else {
        // No resolution: Qt leaves the tag out for a resolution that is not positive.
        tagged.setDotsPerMeterX(-1);
        tagged.setDotsPerMeterY(-1);
    }
    // Encoded in memory first, so the very same bytes can go to the unsaved captures when the
    // library refuses them.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, request.format == ImageFormat::jpeg ? "jpeg" : "png");
    // Rounded because 0.29 * 100 comes out just under 29 and a plain cast would give 28. PNG stays
    // at Qt's default.
    if (request.format == ImageFormat::jpeg)
        writer.setQuality(static_cast<int>(std::lround(request.jpegQuality * 100)));
    // Without encoded bytes there is nothing to keep among the unsaved captures, so this failure
    // leaves before that step.
    if (!writer.write(tagged))
        return failure(ScreenshotTakerError::Kind::write,
                       QStringLiteral("Can't encode the screenshot: %1").arg(writer.errorString()));

    const FileTarget& file = *request.file;
    // Both ways that reach the end of the function give this its kind and description first.
    ScreenshotTakerError refused;
    if (file.folderError) {
        refused = *file.folderError;
    } else {
        QDir().mkpath(file.folder);
        const LibraryFolderWriter::FileResult written
            = LibraryFolderWriter(QUrl::fromLocalFile(file.folder)).write(encoded, file.name);
        if (written) {
            // From here on the URL the writer returned counts, not file.name, since a taken name
            // is numbered.
            SavedCaptureThumbnails::keep(written.value(), image);
            return ScreenshotResult::success({image, request.rect, written.value()});
        }
        refused = {ScreenshotTakerError::Kind::write, written.error().localizedDescription()};
    }
    // Not lost: kept where the person is told to look.
    const Result<QUrl, FileSystemError> kept = UnsavedCaptures(*file.directories).keep(encoded, file.name);
    // Exactly one of keptAt and keepingProblem is set, which lets the report tell a kept picture
    // from one that could not be kept.
    if (kept)
        refused.keptAt = kept.value();
    else
        refused.keepingProblem = kept.error().localizedDescription();
    return ScreenshotResult::failure(std::move(refused));
}

} // namespace orvel
