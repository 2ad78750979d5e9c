/*
 * Takes one paste at a time from the clipboard into the library. pasteFromPasteboard reads the
 * clipboard on the main thread, hands file URLs or image bytes to m_queue, and starts the guard
 * that turns away further pastes for a second. On the queue, files go through importFile and an
 * image through importImage; both place the file by way of the store and then call share. Failures
 * end in the log or on standard output, without an alert from here.
 */
#include "app/library/PasteboardInputManager.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/files/RegularFile.h"
#include "Platform/dispatch/MainQueue.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <chrono>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds guardInterval{1000};

// The clipboard's image data in the order of preference: TIFF before PNG, as
// image programs offer both, then the image Qt itself reads from the clipboard.
QList<QByteArray> imageData(const QMimeData& content)
{
    QList<QByteArray> candidates;
    for (const QString& type : {QStringLiteral("image/tiff"), QStringLiteral("image/png")}) {
        if (content.hasFormat(type))
            candidates.append(content.data(type));
    }
    // Encoded as PNG so that this candidate has the same form as the raw ones and firstImage can
    // treat them alike.
    if (content.hasImage()) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(content.imageData()).save(&buffer, "PNG");
        candidates.append(data);
    }
    return candidates;
}

// The first of the data that holds an image this system can read.
QImage firstImage(const QList<QByteArray>& candidates)
{
    for (const QByteArray& data : candidates) {
        if (QImage image = QImage::fromData(data); !image.isNull())
            return image;
    }
    return {};
}

} // namespace

void PasteboardInputManager::pasteFromPasteboard()
{
    assertMainThread("PasteboardInputManager::pasteFromPasteboard");
    if (!m_timerFired)
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* content = clipboard ? clipboard->mimeData() : nullptr;
    if (!content)
        return;

    QList<QUrl> files;
    const QList<QUrl> urls = content->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    // Image data counts only when no local file is on the clipboard, so content that offers both
    // is imported once, as the file.
    const QList<QByteArray> images = files.isEmpty() ? imageData(*content) : QList<QByteArray>();
    if (!files.isEmpty() || !images.isEmpty()) {
        // The lists are captured by value: the clipboard owns the mime data and may replace it
        // before the queue gets to this work.
        m_queue.async([this, files, images] {
            for (const QUrl& file : files)
                importFile(file);
            if (const QImage image = firstImage(images); !image.isNull())
                importImage(image);
        });
    }
    // The guard starts even when the clipboard held nothing to import.
    startGuard();
}

void PasteboardInputManager::startGuard()
{
    m_timerFired = false;
    const std::uint64_t generation = ++m_guardGeneration;
    // The manager may be gone when the timer fires, so the weak pointer is tested before any
    // member is read.
    MainQueue::asyncAfter(guardInterval, [this, alive = std::weak_ptr(m_lifetime), generation] {
        if (alive.lock() && generation == m_guardGeneration)
            m_timerFired = true;
    });
}

bool PasteboardInputManager::importFile(const QUrl& fileURL)
{
    if (!isRegularFile(fileURL.toLocalFile())) {
        printLine(QStringLiteral("\"%1\" isn't a file").arg(fileURL.toLocalFile()));
        return false;
    }
    const ScreenCaptureStoreService::FileResult copied = m_store->copyIntoLibrary(fileURL);
    if (!copied) {
        printLine(copied.error().localizedDescription());
        return false;
    }
    // The capture is made from the URL of the copy, so what gets shared is the library's file and
    // not the pasted original.
    share(m_store->screenCapture(copied.value()));
    m_logger->debug(QStringLiteral("File from the pasteboard is copied to store"));
    return true;
}

bool PasteboardInputManager::importImageData(const QByteArray& data)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull()) {
        m_logger->error(QStringLiteral("The pasted data is no image"));
        return false;
    }
    return importImage(image);
}

bool PasteboardInputManager::importImage(const QImage& image)
{
    // Whatever format the data came in, the file is a real PNG.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        m_logger->error(QStringLiteral("The pasted image can't be written as PNG"));
        return false;
    }
    const ScreenCaptureStoreService::FileResult written =
        m_store->writeIntoLibrary(png, m_screencaptureHelper->fileName(QStringLiteral("Screen Shot"), QStringLiteral("png")));
    if (!written) {
        m_logger->error(written.error());
        return false;
    }
    share(std::make_shared<Screenshot>(written.value()));
    m_logger->debug(QStringLiteral("Image data from the pasteboard is pasted to store."));
    return true;
}

// With nobody signed in the import still counts as done; only the sharing is left out.
void PasteboardInputManager::share(const std::shared_ptr<ScreenCapture>& capture)
{
    if (m_userStore->isLoggedIn())
        m_shareService->share(capture);
}

} // namespace orvel
