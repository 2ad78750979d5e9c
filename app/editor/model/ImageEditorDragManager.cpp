/*
 * Writes the rendered PNG to a file, offers it as a drag and reports how the drag ended. beginDrag
 * runs the whole sequence: choose a file, write it, build the content and the preview, make the
 * windows transparent, run the drag and show the windows again. It blocks until the drag is over,
 * and the completion is called before it returns.
 */
#include "app/editor/model/ImageEditorDragManager.h"

#include "app/editor/model/DraggedImageFiles.h"
#include "app/editor/model/ImageEditorDragCanvas.h"

#include "app/core/AppScreenCaptureHelperService.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/sharing/FileReferences.h"

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "OrvelShared/foundation/files/TempFilesService.h"
#include "OrvelUI/dragging/DragOutlivingSource.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace orvel {

QRectF fittingRect(const QSizeF& imageSize, const QRectF& rect, ImageScaling scaling)
{
    // Guards the divisions below against a side of zero.
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QRectF(QPointF(0, 0), imageSize);
    QSizeF size = imageSize;
    const auto scaledToFit = [&] {
        // The smaller factor makes both sides fit: 400 x 200 in 100 x 100 gives min(0.5, 0.25), so
        // the size becomes 100 x 50.
        const qreal k = std::min(rect.height() / size.height(), rect.width() / size.width());
        return QSizeF(size.width() * k, size.height() * k);
    };
    switch (scaling) {
    case ImageScaling::proportionallyDown:
        // One side too long is enough to shrink; a size that fits both ways is kept.
        if (size.width() > rect.width() || size.height() > rect.height())
            size = scaledToFit();
        break;
    case ImageScaling::axesIndependently:
        size = rect.size();
        break;
    case ImageScaling::proportionallyUpOrDown:
        size = scaledToFit();
        break;
    case ImageScaling::none:
        break;
    }
    // Half the spare room goes to each side, so 100 x 50 in a square of 100 starts at (0, 25). A
    // size larger than the rectangle, as none can leave it, sticks out equally on both sides.
    return QRectF(rect.x() + (rect.width() - size.width()) * 0.5, rect.y() + (rect.height() - size.height()) * 0.5,
                  size.width(), size.height());
}

// The caller takes the result over; beginDrag gives it to the QDrag, which then owns it.
QMimeData* ImageEditorDragManager::mimeData(const QUrl& fileURL, const QByteArray& pngData)
{
    auto* data = new QMimeData;
    setFileReferences(*data, {fileURL});
    data->setData(QStringLiteral("image/png"), pngData);
    return data;
}

std::optional<QUrl> ImageEditorDragManager::dragFileURL()
{
    const QString name = m_screenCaptureHelper->fileName(QStringLiteral("Screen Shot"), QStringLiteral("png"));
    return DraggedImageFiles(*m_temporaryFiles).newFile(name);
}

// Reaches both the window of the widget the drag began in and the editor's window, as the two may
// differ. Either may be absent.
void ImageEditorDragManager::setWindowsOpacity(QWidget* source, qreal opacity) const
{
    // Only a compositor shows the change; without one the windows stay as they are.
    if (source && source->window())
        source->window()->setWindowOpacity(opacity);
    if (QWidget* window = m_canvas ? m_canvas->canvasWindow() : nullptr)
        window->setWindowOpacity(opacity);
}

void ImageEditorDragManager::beginDrag(QWidget* source, const QByteArray& pngData, const QSizeF& imageSize,
                                       const Completion& completion)
{
    // Asking for the new file also removes the previous drag's file.
    const std::optional<QUrl> fileURL = dragFileURL();
    // QSaveFile puts the data under the final name only at commit, so a failed write leaves no
    // half-written PNG there.
    QSaveFile file(fileURL ? fileURL->toLocalFile() : QString());
    // The conditions run left to right, so nothing is opened without a URL. A short write counts
    // as a failure, and no drag starts.
    if (!fileURL || !file.open(QIODevice::WriteOnly) || file.write(pngData) != pngData.size() || !file.commit()) {
        const QString cause
            = fileURL ? FileSystemError::fromFile(file, QStringLiteral("Can't write \"%1\"").arg(file.fileName()))
                            .localizedDescription()
                      : QStringLiteral("no temporary file");
        completion(Result<void, QString>::failure(
            Strings::text(QStringLiteral("ime_dm_error_cantSaveDraggedImage_format")).arg(cause)));
        return;
    }

    auto* drag = new QDrag(source);
    drag->setMimeData(mimeData(*fileURL, pngData));
    // The preview fits in 100 x 100 points: an image of 400 x 200 is shown at 100 x 50, one of 60
    // x 40 as it is.
    const QRectF frame = fittingRect(imageSize, QRectF(0, 0, 100, 100), ImageScaling::proportionallyDown);
    QPixmap preview;
    // The preview is an extra: if the data can't be decoded, the drag goes on without a picture of
    // its own.
    if (preview.loadFromData(pngData, "png") && !frame.isEmpty()) {
        // The frame already has the image's proportions, so ignoring the ratio here only avoids a
        // second fit.
        preview = preview.scaled(frame.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        drag->setPixmap(preview);
        // Holds the preview by its middle.
        drag->setHotSpot(QPoint(preview.width() / 2, preview.height() / 2));
    }

    setWindowsOpacity(source, 0);
    // The drop may close the editor and its bar, whose handle began the drag.
    const Qt::DropAction action = execDragOutlivingSource(drag, Qt::CopyAction, Qt::CopyAction);
    setWindowsOpacity(source, 1);
    if (action != Qt::IgnoreAction)
        completion(Result<void, QString>::success());
}

} // namespace orvel
