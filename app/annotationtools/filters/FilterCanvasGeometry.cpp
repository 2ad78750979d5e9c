#include "app/annotationtools/filters/FilterCanvasGeometry.h"

#include "app/core/utilities/Overloaded.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace FilterCanvasGeometry {

namespace {

// Sizes grow in floating point so that an oversized step is
// seen instead of wrapping.
struct RunningSize {
    double width;
    double height;
};

// The canvas of the ratio that holds the running canvas. Its short side is the
// smallest multiple of the ratio's short side not below the running width,
// which leaves room around a landscape image; when that canvas is lower than
// the running height (a portrait image), it grows to the smallest one of the
// ratio that holds the height too, so the image is never cut.
RunningSize ratioCanvas(const RunningSize& size, const AspectRatio& ratio)
{
    if (size.width <= 0 || ratio.widthSide <= 0 || ratio.heightSide <= 0) {
        const double side = std::max(size.width, size.height);
        return {side, side};
    }
    const double shortSide = std::min(ratio.widthSide, ratio.heightSide);
    const double multiple = std::max(std::ceil(size.width / shortSide), std::ceil(size.height / ratio.heightSide));
    return {multiple * ratio.widthSide, multiple * ratio.heightSide};
}

RunningSize padded(const RunningSize& size, const FiltersRendererInput::Padding& padding)
{
    using Padding = FiltersRendererInput::Padding;
    return std::visit(
        Overloaded{
            [&](const Padding::SingleAllSides& step) {
                return RunningSize{size.width + 2.0 * step.pixels, size.height + 2.0 * step.pixels};
            },
            [&](const Padding::Edges& step) {
                return RunningSize{size.width + std::trunc(step.insets.left()) + std::trunc(step.insets.right()),
                                   size.height + std::trunc(step.insets.top()) + std::trunc(step.insets.bottom())};
            },
            [&](const Padding::Ratio& step) { return ratioCanvas(size, step.ratio); },
            [&](const Padding::SingleAllSidesPercents& step) {
                if (!(step.fraction > 0 && step.fraction <= 1))
                    return size;
                const double added = std::ceil(std::min(size.width, size.height) * step.fraction);
                return RunningSize{size.width + 2 * added, size.height + 2 * added};
            },
        },
        padding.step);
}

bool isDrawable(double side)
{
    return std::isfinite(side) && side >= 1 && side <= maximumCanvasSide;
}

} // namespace

std::optional<QSize> canvasSize(QSize imageSize, const std::vector<FiltersRendererInput::Padding>& paddings)
{
    RunningSize size{double(imageSize.width()), double(imageSize.height())};
    for (const FiltersRendererInput::Padding& padding : paddings)
        size = padded(size, padding);
    if (!isDrawable(size.width) || !isDrawable(size.height))
        return std::nullopt;
    return QSize(int(size.width), int(size.height));
}

QRect imageRect(QSize canvasSize, QSize imageSize)
{
    const double left = canvasSize.width() / 2.0 - imageSize.width() / 2.0;
    const double top = canvasSize.height() / 2.0 - imageSize.height() / 2.0;
    const int x = int(std::floor(left));
    const int y = int(std::floor(top));
    const int right = int(std::ceil(left + imageSize.width()));
    const int bottom = int(std::ceil(top + imageSize.height()));
    return QRect(x, y, right - x, bottom - y);
}

int cornerRadius(const std::optional<FiltersRendererInput::CornerRadius>& radius, const QRect& imageRect)
{
    if (!radius)
        return 0;
    using Kind = FiltersRendererInput::CornerRadius::Kind;
    const double pixels = radius->kind == Kind::pixels
                              ? radius->value
                              : std::min(imageRect.width(), imageRect.height()) * 0.5 * radius->value;
    if (!std::isfinite(pixels) || pixels <= 0)
        return 0;
    // Qt rounds at most half the shorter side, like a radius of exactly that.
    return int(std::min(std::floor(pixels), std::min(imageRect.width(), imageRect.height()) / 2.0));
}

QColor defaultShadowColor()
{
    return QColor(0, 0, 0, 85);
}

ShadowPixels shadowPixels(const FiltersRendererInput::Shadow& shadow, const QRect& imageRect)
{
    using Shadow = FiltersRendererInput::Shadow;
    return std::visit(
        Overloaded{
            [](const Shadow::Pixels& pixels) {
                return ShadowPixels{QPoint(pixels.x, pixels.y), std::max(pixels.blur, 0),
                                    pixels.color.value_or(defaultShadowColor())};
            },
            [&](const Shadow::Relative& relative) {
                const double side = std::min(imageRect.width(), imageRect.height());
                const auto multiplied = [side](double fraction) {
                    const double pixels = std::ceil(fraction * side);
                    return std::isfinite(pixels) ? int(std::clamp(pixels, -double(maximumCanvasSide),
                                                                  double(maximumCanvasSide)))
                                                 : 0;
                };
                return ShadowPixels{QPoint(multiplied(relative.x), multiplied(relative.y)),
                                    std::max(multiplied(relative.blur), 0),
                                    relative.color.value_or(defaultShadowColor())};
            },
        },
        shadow.geometry);
}

} // namespace FilterCanvasGeometry

} // namespace orvel
