#pragma once

#include "app/capture/ScreenshotData.h"
#include "app/core/utilities/ScreenshotHelper.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/sharing/PasteboardHelperService.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/core/Result.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace orvel {

class ScreenGrabber;

struct ScreenshotTakerError {
    enum class Kind {
        noScreen,
        libraryFolder,
        grab,
        // The person said no where the desktop asks before a program reads the screen.
        cancelled,
        write,
    };

    Kind kind = Kind::grab;
    // What failed, for people.
    QString description;
    // Where the picture is kept when the library folder took none.
    std::optional<QUrl> keptAt;
    // Why it could not be kept there either.
    QString keepingProblem;
    // A copy asked for reached the clipboard all the same.
    bool copiedToClipboard = false;

    QString localizedDescription() const { return description; }
};

// Captures screen pixels itself (not through the screenshot tool), reduces
// them as the screenshot-size setting asks and writes them into the library
// as PNG or JPEG tagged with their resolution.
//
// The pixels are asked for at the call, on the main thread, so whatever is on
// screen then is captured (hide this program's windows first); a desktop
// that asks the person first answers later. A capture for a file is reduced,
// encoded and written on the writer queue; a capture without a file never
// waits for that queue, so a file being written never holds up the next
// frozen picture or canvas. The completion runs on the main thread, one turn
// later at the earliest, unless the taker is gone by then. A file is never
// replaced: a name already taken gets the next free numbered name. A failed
// write is a failure, never a result; the picture it refused is kept among
// the unsaved captures and put on the clipboard (whatever the capture was
// for), and the failure tells where.
class ScreenshotTaker {
public:
    using ScreenshotResult = Result<ScreenshotData, ScreenshotTakerError>;
    using Completion = std::function<void(ScreenshotResult)>;

    ScreenshotTaker();
    // The writer queue is the taker's own unless one is given.
    explicit ScreenshotTaker(std::shared_ptr<ScreenGrabber> grabber,
                             std::shared_ptr<SerialQueue> writerQueue = makeWriterQueue());
    virtual ~ScreenshotTaker();

    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    // How much a capture of the screen is reduced for a file or an editor:
    // not at all for "large", else by the device pixel ratio, truncated.
    int dpiDivisor(const QScreen& screen) const;

    // The rectangle (Qt's global coordinates) of the screen's pixels, reduced
    // by the divisor, written to the file when one is given with the DPI
    // when one is given. The result holds the rectangle and the file written.
    virtual void captureRect(QScreen* screen, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                             const std::optional<QUrl>& fileURL, const QRectF& rect, Completion completion);
    // captureRect() of the primary screen into "Screen Shot <date>.<png|jpeg>"
    // in the library folder.
    virtual void saveScreenshot(int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect,
                                Completion completion);
    // saveScreenshot(), with the image (not the file) put onto the clipboard
    // as soon as it is reduced, before it is encoded; a failed write still
    // ends in a failure. The result tells whether the clipboard took it.
    virtual void copyScreenshot(int dpiDivisor, const QRectF& rect, const ImageDPI& dpi, Completion completion);
    // As saveScreenshot() and copyScreenshot(), for pixels taken elsewhere:
    // the image holds the rectangle's device pixels, unreduced. An image kept
    // at full size (a divisor below 2) is on the clipboard when copyImage()
    // returns.
    virtual void saveImage(const QImage& image, int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect,
                           Completion completion);
    virtual void copyImage(const QImage& image, int dpiDivisor, const QRectF& rect, const ImageDPI& dpi,
                           Completion completion);
    // The whole screen into a library file without a resolution tag.
    virtual void takeFullScreenScreenshot(QScreen* screen, int dpiDivisor, Completion completion);
    // Lets go of what the screen reading keeps to make the next grab faster.
    void releaseKeptMemory();

    // The image at 1/n of its pixel size; the image itself for n below 2.
    static QImage downscale(const QImage& image, int n);

    static std::shared_ptr<SerialQueue> makeWriterQueue();

private:
    struct FileTarget;
    struct WriteRequest;
    // Runs on the main thread with the reduced image, before it is written.
    using ReducedHandler = std::function<void(const QImage&)>;

    WriteRequest makeRequest(QImage image, int dpiDivisor, const std::optional<ImageDPI>& dpi,
                             std::optional<FileTarget> file, const QRectF& rect) const;
    // saveScreenshot() and saveImage(), with what to do with the reduced image.
    void saveGrab(int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect, ReducedHandler whenReduced,
                  Completion completion);
    void saveTakenImage(const QImage& image, int dpiDivisor, const std::optional<ImageDPI>& dpi, const QRectF& rect,
                        ReducedHandler whenReduced, Completion completion);
    // Copies the reduced image, and has the completion's result tell
    // whether the clipboard took it: the copy is made on the main thread
    // before the completion runs there.
    ReducedHandler copyToClipboard(Completion& completion) const;
    // "Screen Shot <date>.<ext>" in the library folder, or why the folder
    // could not be named (logged).
    FileTarget libraryFile() const;
    FileTarget fileAt(const QUrl& fileURL) const;
    // Grabs the request's rectangle of the screen into it, then finishes it.
    void grabAndFinish(QScreen& screen, WriteRequest request, Completion completion);
    // The rectangle's pixels, to the completion while the taker lives.
    using PixelsResult = Result<QImage, ScreenshotTakerError>;
    void grab(QScreen& screen, const QRectF& rect, std::function<void(PixelsResult)> completion);
    // Reduces and writes on the writer queue; a capture without a file is
    // finished here.
    void finish(WriteRequest request, Completion completion);
    // Puts the picture the library refused onto the clipboard on the main
    // thread, then hands on the failure there, telling whether the clipboard took it.
    static void copyRefused(std::shared_ptr<PasteboardHelperService> pasteboard, const QImage& image,
                            ScreenshotResult refused, Completion completion, const std::weak_ptr<bool>& lifetime);
    // Runs the completion one turn later on the main thread, while the taker lives.
    void deliver(Completion completion, ScreenshotResult result) const;
    // The image at the divisor, its size in points the rectangle's divided by it.
    static QImage reduce(const WriteRequest& request);
    static ScreenshotResult write(const WriteRequest& request, const QImage& image);

    std::shared_ptr<ScreenGrabber> m_grabber;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    LazyInjected<PasteboardHelperService> m_pasteboardHelper{QStringLiteral("pasteboardHelperService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    ScreenshotHelper m_screenshotHelper;
    std::shared_ptr<SerialQueue> m_writerQueue;
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};

} // namespace orvel
