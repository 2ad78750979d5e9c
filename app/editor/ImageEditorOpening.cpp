/*
 * Works out an editor's starting scale and resolution from the screen, and the frames its window
 * may take. frameOver and frameToApply depend on each other: the first rounds a rectangle's size
 * up just as the calculator sizes a picture's window, so that the exact size comparison in the
 * second can succeed. Nothing is kept between calls.
 */
#include "app/editor/ImageEditorOpening.h"

#include "app/editor/ImageEditorWindowSizeCalculator.h"

#include <algorithm>
#include <cmath>

namespace orvel {

ImageEditorOptions ImageEditorOpening::options(const ImageEditorOptions& callers,
                                               const std::optional<ScreenMetrics>& screen,
                                               ScreenshotSize screenshotSize,
                                               const ImageEditorScreenDPIHelper& screenDPIHelper)
{
    if (!screen)
        return callers;
    const int scale = screenshotSize == ScreenshotSize::large
                          ? 1
                          : std::max(1, static_cast<int>(screen->devicePixelRatio));
    const ImageDPI screenDPI = screenDPIHelper.dpi(*screen);
    ImageEditorOptions options = callers;
    options.scale = scale;
    // On a screen of ratio 2 with 221 dots per inch, 221 / 2 = 110.5 is cut to 110.
    options.dpi = std::trunc(screenDPI.width / scale);
    return options;
}

std::optional<QRect> ImageEditorOpening::frameToApply(const std::optional<QRect>& windowFrame,
                                                      const QSize& pictureWindowSize, const QSize& contentSize)
{
    if (!windowFrame || windowFrame->size() != pictureWindowSize)
        return std::nullopt;
    // The picture stands in the middle of the window, whole points from its left and top edges.
    const QSize room = contentSize - pictureWindowSize;
    // Content 400 wide around a picture 300 wide leaves room 100, so the frame starts 50 further
    // left.
    return QRect(windowFrame->topLeft() - QPoint(room.width() / 2, room.height() / 2), contentSize);
}

QRect ImageEditorOpening::frameOver(const QRectF& rect)
{
    return QRect(rect.topLeft().toPoint(), ImageEditorWindowSizeCalculator::wholePoints(rect.size()));
}

QRect ImageEditorOpening::frameCentredOn(const QRect& editorFrame, const QSize& size)
{
    // QRect::center() would round to a whole point; QRectF keeps the half until toRect().
    const QPointF centre = QRectF(editorFrame).center();
    return QRectF(centre.x() - size.width() * 0.5, centre.y() - size.height() * 0.5, size.width(), size.height())
        .toRect();
}

} // namespace orvel
