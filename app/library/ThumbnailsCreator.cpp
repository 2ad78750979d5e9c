/*
 * Turns each thumbnail request into a task on a small thread pool and brings the outcome back to
 * the main thread, where the completion is called. The caller and the task hold copies of one
 * request that share a cancel flag, so a cancel is seen by the back end and once more just before
 * the completion. When the back end delivers no picture, the icon of the file's kind is drawn on
 * the main thread and handed over as a success.
 */
#include "app/library/ThumbnailsCreator.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>

namespace orvel {

namespace {

// Thumbnails decode in parallel, enough at once for the first screenful of
// the list to come together, but not so many that the list's scrolling
// starves the rest of the desktop.
int parallelRequests()
{
    // Half the ideal thread count, kept between 2 and 4: 2 threads give 2, 6 give 3, 16 give 4.
    return std::clamp(QThread::idealThreadCount() / 2, 2, 4);
}

QIcon kindIcon(const QString& filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    // The exact type's icon goes before the generic one. The provider's icon comes last and may be
    // null, which fileIcon checks for.
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (QIcon icon = QIcon::fromTheme(name); !icon.isNull())
            return icon;
    }
    return QFileIconProvider().icon(QFileInfo(filePath));
}

// A plain sheet with a folded corner, for desktops without an icon theme.
void paintGenericSheet(QPainter& painter, const QRectF& area)
{
    const qreal width = area.height() * 0.78;
    const QRectF sheet(area.center().x() - width / 2, area.top(), width, area.height());
    const qreal fold = width * 0.3;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max(1.0, area.height() / 48)));
    painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
    painter.drawPath(outline);
}

} // namespace

ThumbnailsCreator::ThumbnailsCreator()
{
    m_pool.setMaxThreadCount(parallelRequests());
}

ThumbnailsCreator::~ThumbnailsCreator()
{
    // Tasks not yet started are dropped and their completions never run. Those running use
    // m_backingCreator, so they must end before the members go; a result still queued for the main
    // thread after that finds m_lifetime gone.
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailRequest ThumbnailsCreator::thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                                                 Completion completion)
{
    ThumbnailRequest request;
    // At least one pixel each way, so that a picture can be made at all: 0.2 points at scale 2
    // rounds to 0 and becomes 1.
    const QSize pixelSize = (size * scale).toSize().expandedTo(QSize(1, 1));
    m_pool.start([this, alive = std::weak_ptr(m_lifetime), request, pixelSize, path = fileURL.toLocalFile(),
                  completion = std::move(completion)] {
        m_backingCreator.generateThumbnail(path, pixelSize, request, [&](ThumbnailsCreatorNew::Thumbnail picture) {
            // Everything is captured by value, because the pool's task may have ended by the time
            // this runs.
            MainQueue::async([alive, request, pixelSize, path, completion, picture = std::move(picture)] {
                if (!alive.lock())
                    return;
                if (request.isCancelled())
                    completion(Result<QImage, ThumbnailError>::failure(ThumbnailError::imageGenerationCancelled()));
                else if (picture)
                    completion(Result<QImage, ThumbnailError>::success(picture.value()));
                else
                    completion(Result<QImage, ThumbnailError>::success(fileIcon(path, pixelSize)));
            });
        });
    });
    return request;
}

void ThumbnailsCreator::cancel(const ThumbnailRequest& request)
{
    request.cancel();
}

QImage ThumbnailsCreator::fileIcon(const QString& filePath, const QSize& pixelSize)
{
    assertMainThread("ThumbnailsCreator::fileIcon");
    QImage picture(pixelSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const int side = std::min(pixelSize.width(), pixelSize.height());
    // The largest square, centred: 160 x 100 pixels give a side of 100, starting at 30 from the
    // left and 0 from the top.
    const QRect square((pixelSize.width() - side) / 2, (pixelSize.height() - side) / 2, side, side);
    QPainter painter(&picture);
    if (const QIcon icon = kindIcon(filePath); !icon.isNull())
        icon.paint(&painter, square);
    else
        paintGenericSheet(painter, square);
    return picture;
}

} // namespace orvel
