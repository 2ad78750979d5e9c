#pragma once

#include "Platform/container/ServiceContainer.h"
#include "Platform/core/Result.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

namespace orvel {

class AppScreenCaptureHelperService;
class ImageEditorDragCanvas;
class TempFilesService;

// How an image size fits into a rectangle.
enum class ImageScaling {
    // Shrunk proportionally when larger, else kept.
    proportionallyDown,
    axesIndependently,
    none,
    proportionallyUpOrDown,
};

// The size centred in the rectangle as the scaling makes it; a size without
// area comes back at (0, 0) as it is.
QRectF fittingRect(const QSizeF& imageSize, const QRectF& rect, ImageScaling scaling);

// Drags an editor's rendered image out as a PNG file: file managers, mail and
// chat programs take the file, image editors the picture. The file is written
// into the temporary folder under a "Screen Shot <date>" name; the editor's
// window turns transparent while the drag lasts. The file outlives the drop
// (DraggedImageFiles). Main thread.
class ImageEditorDragManager {
public:
    // Success once a receiver took the file; an error when none was written.
    // A refused drop reports neither.
    using Completion = std::function<void(const Result<void, QString>& result)>;

    ImageEditorDragManager() = default;

    ImageEditorDragManager(const ImageEditorDragManager&) = delete;
    ImageEditorDragManager& operator=(const ImageEditorDragManager&) = delete;

    void setCanvas(ImageEditorDragCanvas* canvas) { m_canvas = canvas; }
    // Returns when the drag has ended. `imageSize` is in points.
    void beginDrag(QWidget* source, const QByteArray& pngData, const QSizeF& imageSize, const Completion& completion);

    // The drag's content for the file: its references and its PNG data.
    static QMimeData* mimeData(const QUrl& fileURL, const QByteArray& pngData);

private:
    // "Screen Shot <date>.png" in a folder of its own.
    std::optional<QUrl> dragFileURL();
    void setWindowsOpacity(QWidget* source, qreal opacity) const;

    ImageEditorDragCanvas* m_canvas = nullptr;
    LazyInjected<TempFilesService> m_temporaryFiles{QStringLiteral("tempFilesService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
};

} // namespace orvel
