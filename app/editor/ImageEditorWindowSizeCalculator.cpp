/*
 * Converts image pixels into window points for a given screen. imageSize() gives the unshrunk
 * size, windowSize() fits that into a share of the free screen area and rounds it up, and
 * withRoomFor() then enlarges the result for the controls. Sizes stay fractional until the final
 * rounding, so that errors do not add up.
 */
#include "app/editor/ImageEditorWindowSizeCalculator.h"

#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Rounds up to whole points, ignoring the last bits of noise that shrinking
// to an exact limit leaves.
int wholePointsUp(qreal points)
{
    // Without the tolerance, a width of 900.0000000001 left by the divisions would become 901 and
    // pass the limit.
    constexpr qreal noise = 1e-6;
    return static_cast<int>(std::ceil(points - noise));
}

} // namespace

ImageEditorScreen ImageEditorScreen::of(const QScreen& screen)
{
    return {ScreenshotHelper::metrics(screen), QSizeF(screen.availableGeometry().size())};
}

QSizeF ImageEditorWindowSizeCalculator::imageSize(const QImage& image, const ImageEditorScreen& screen,
                                                  const std::optional<ImageDPI>& imageDPI,
                                                  const ImageEditorScreenDPIHelper* screenDPIHelper)
{
    // A ratio of zero or less counts as 1, which keeps the division below valid.
    const qreal ratio = screen.metrics.devicePixelRatio > 0 ? screen.metrics.devicePixelRatio : 1;
    QSizeF points = QSizeF(image.size()) / ratio;
    if (imageDPI && screenDPIHelper && imageDPI->width > 0 && imageDPI->height > 0) {
        const ImageDPI screenDPI = screenDPIHelper->dpi(screen.metrics);
        // An 800 pixel image at ratio 2 is 400 points wide; tagged with 110 dots per inch on a
        // screen of 220, it becomes 400 * 220 / 110 = 800.
        points.rwidth() *= screenDPI.width / imageDPI->width;
        points.rheight() *= screenDPI.height / imageDPI->height;
    }
    return points;
}

Result<QSize, ImageEditorWindowSizeError> ImageEditorWindowSizeCalculator::windowSize(
    const QImage& image, const std::optional<ImageEditorScreen>& screen, const std::optional<ImageDPI>& imageDPI,
    const ImageEditorScreenDPIHelper* screenDPIHelper)
{
    using Size = Result<QSize, ImageEditorWindowSizeError>;
    if (!screen)
        return Size::failure(ImageEditorWindowSizeError::cantGetCurrentScreen);
    if (image.isNull())
        return Size::failure(ImageEditorWindowSizeError::cantGetCGImageToCalculateWindowSize);

    const QSizeF points = imageSize(image, *screen, imageDPI, screenDPIHelper);
    qreal width = points.width();
    qreal height = points.height();

    const qreal maxWidth = screenFraction * screen->visibleSize.width();
    const qreal maxHeight = screenFraction * screen->visibleSize.height();
    // Both sides are divided by the same factor to keep the proportions. With limits of 900 by
    // 900, 2000 by 3000 first becomes 900 by 1350, then 600 by 900. The second step only shrinks,
    // so the width stays within its limit.
    if (width > maxWidth) {
        const qreal factor = width / maxWidth;
        width /= factor;
        height /= factor;
    }
    if (height > maxHeight) {
        const qreal factor = height / maxHeight;
        width /= factor;
        height /= factor;
    }
    return Size::success(wholePoints(QSizeF(width, height)));
}

QSize ImageEditorWindowSizeCalculator::wholePoints(const QSizeF& points)
{
    return QSize(wholePointsUp(points.width()), wholePointsUp(points.height()));
}

QSize ImageEditorWindowSizeCalculator::withRoomFor(QSize controls, QSize windowSize, const ImageEditorScreen& screen)
{
    // The controls are limited to the screen first, then each side takes the larger value:
    // controls 600 by 200 and a window 300 by 400 give 600 by 400.
    return windowSize.expandedTo(controls.boundedTo(screen.visibleSize.toSize()));
}

} // namespace orvel
