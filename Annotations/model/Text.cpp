/*
 * Gives a text its colour through its style and its geometry through two corner points. The view's
 * frame is derived from those corners and the font size on each call, so nothing has to be kept in
 * step.
 */
#include "Annotations/model/Text.h"

#include <cmath>

namespace orvel {

namespace {

// The font size of 30 makes a text's view 8 points taller than its frame.
constexpr double extraHeightPerFontPoint = 8.0 / 30.0;

} // namespace

ModelColor Text::color() const
{
    return style.foregroundColor.value_or(ModelColor::defaultColor());
}

void Text::setColor(const ModelColor& color)
{
    style.foregroundColor = color;
}

QRectF Text::frame() const
{
    return boxOfCorners(origin, to);
}

void Text::setFrame(const QRectF& frame)
{
    // Normalising first keeps origin at the top left even for a negative size.
    const QRectF box = frame.normalized();
    origin = {box.left(), box.top()};
    to = {box.right(), box.bottom()};
}

QRectF Text::renderFrame() const
{
    QRectF box = frame();
    if (style.fontSize)
        box.setHeight(box.height() + *style.fontSize * extraHeightPerFontPoint);
    const double left = std::floor(box.left());
    const double top = std::floor(box.top());
    // Sizes are taken between rounded edges: a bottom of 202.67 becomes 203, which with top 50
    // gives height 153.
    return {left, top, std::ceil(box.right()) - left, std::ceil(box.bottom()) - top};
}

Text Text::Mocks::mockText1()
{
    TextParams style;
    style.fontName = QStringLiteral("Apple Chancery");
    style.fontSize = 10;
    style.foregroundColor = ModelColor(0.1, 0.2, 0.3, 1);
    // The id is omitted, so its default initialiser makes a new one.
    return {.zPosition = 1,
            .style = style,
            .text = QStringLiteral("Sample text"),
            .origin = {50, 50},
            .to = {200, 200}};
}

} // namespace orvel
