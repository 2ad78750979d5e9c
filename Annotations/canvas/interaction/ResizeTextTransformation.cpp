/*
 * Computes a text's new box and font from the text passed in and the delta, with no state kept
 * between steps. Side knobs go through resizedFrame, which wraps the text at the new width to find
 * the height. The bottom knob goes through scaled, which sets the height first and then searches
 * for a font size.
 */
#include "Annotations/canvas/interaction/ResizeTextTransformation.h"

#include "Annotations/canvas/text/FontsLayoutHelper.h"
#include "Annotations/model/TextLayoutHelper.h"

namespace orvel {

void ResizeTextTransformation::resizingStarted(const Text& /*text*/, TextKnobType /*knob*/) {}

Text ResizeTextTransformation::resizedModel(const Text& text, TextKnobType knob, const QPointF& delta) const
{
    switch (knob) {
    case TextKnobType::resizeLeft:
        return resizedHorizontally(text, true, delta.x());
    case TextKnobType::resizeRight:
        return resizedHorizontally(text, false, delta.x());
    case TextKnobType::bottomScale:
        return scaled(text, delta.y());
    }
    return text;
}

Text ResizeTextTransformation::resizedHorizontally(const Text& text, bool fromLeft, double dx)
{
    Text resized = text;
    resized.setFrame(resizedFrame(text.text, text.style.attributes(), fromLeft, text.frame(), dx));
    return resized;
}

QRectF ResizeTextTransformation::resizedFrame(const QString& text, const TextAttributes& attributes, bool fromLeft,
                                              const QRectF& frame, double dx)
{
    // The sign depends on the side: with dx 30, a box 200 wide becomes 170 by the left knob and
    // 230 by the right one.
    const double width = frame.width() - (fromLeft ? dx : -dx);
    if (width < minimumWidth)
        return frame;
    const double left = fromLeft ? frame.x() + dx : frame.x();
    return {left, frame.y(), width, TextLayoutHelper::fittingHeight(text, attributes, width)};
}

Text ResizeTextTransformation::scaled(const Text& text, double dy)
{
    const QRectF box = text.frame();
    const double height = box.height() + dy;
    if (height < minimumHeight)
        return text;

    Text scaledText = text;
    scaledText.setFrame({box.x(), box.y(), box.width(), height});
    const QSizeF fitSize(box.width() - fontFitInset, height);
    // A box 40 wide or less leaves no width to fit to, so only its height changes.
    if (fitSize.width() <= 0)
        return scaledText;

    const QString fontName = text.style.fontName.value_or(QString());
    const double currentSize = text.style.fontSize.value_or(TextParams::defaultFontSize);
    // The search starts from the current size, and dy > 0 tells it that the box grew; a dy of zero
    // counts as not growing.
    const std::optional<double> nextSize =
        FontsLayoutHelper::nextFittingFontSize(text.text, fontName, fitSize, dy > 0, currentSize);
    scaledText.style.fontSize =
        nextSize ? *nextSize : FontsLayoutHelper::largestFittingFontSize(text.text, fontName, fitSize);
    return scaledText;
}

std::optional<Text> ResizeTextTransformation::fittedToTextHeight(const Text& text)
{
    const QRectF box = text.frame();
    const double height = TextLayoutHelper::fittingHeight(text.text, text.style.attributes(), box.width());
    // Equal heights also give nothing, so a returned text always has a lower box.
    if (height >= box.height())
        return std::nullopt;
    Text fitted = text;
    fitted.setFrame({box.x(), box.y(), box.width(), height});
    return fitted;
}

} // namespace orvel
