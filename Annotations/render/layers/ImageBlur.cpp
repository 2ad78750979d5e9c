/*
 * Blurs a copy of an image with repeated box blurs, rows first and then columns in each pass. A
 * running sum makes the cost per pixel independent of the radius.
 */
#include "Annotations/render/layers/ImageBlur.h"

#include <QtMath>

#include <array>
#include <vector>

namespace orvel {

namespace {

// Repeating a box blur brings it close to a Gaussian one.
constexpr int passes = 3;

// One box blur along a row or column of `count` pixels, `stride` apart.
void boxBlurLine(QRgb* pixels, int count, int stride, int halfWidth, std::vector<QRgb>& scratch)
{
    scratch.resize(count);
    // The line is overwritten as it goes, while the window still needs the original values behind
    // it.
    for (int index = 0; index < count; ++index)
        scratch[index] = pixels[index * stride];
    const int window = 2 * halfWidth + 1;
    std::array<int, 4> sums{};
    const auto add = [&sums](QRgb pixel, int sign) {
        sums[0] += sign * qAlpha(pixel);
        sums[1] += sign * qRed(pixel);
        sums[2] += sign * qGreen(pixel);
        sums[3] += sign * qBlue(pixel);
    };
    // Outside the line counts as transparent.
    for (int index = 0; index <= halfWidth && index < count; ++index)
        add(scratch[index], 1);
    // The sum is always divided by the full window, so edges fade. With half width 1, values 30,
    // 60, 90 become 90/3 = 30, 180/3 = 60 and 150/3 = 50.
    for (int index = 0; index < count; ++index) {
        pixels[index * stride] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
        if (index + halfWidth + 1 < count)
            add(scratch[index + halfWidth + 1], 1);
        if (index - halfWidth >= 0)
            add(scratch[index - halfWidth], -1);
    }
}

} // namespace

QImage blurred(const QImage& image, qreal radius)
{
    // A radius of 5 gives a half width of 3, a window of 7 pixels; below 1 it gives 0 and the
    // image is only converted.
    const int halfWidth = qMax(0, qRound(radius / 2));
    // With premultiplied colours, transparent pixels add no colour to their neighbours.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (halfWidth == 0 || result.isNull())
        return result;
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    const int width = result.width();
    const int height = result.height();
    // Counted in pixels, because a column steps from row to row through the same pointer type.
    const int rowStride = int(result.bytesPerLine() / sizeof(QRgb));
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(pixels + y * rowStride, width, 1, halfWidth, scratch);
        for (int x = 0; x < width; ++x)
            boxBlurLine(pixels + x, height, rowStride, halfWidth, scratch);
    }
    return result;
}

} // namespace orvel
