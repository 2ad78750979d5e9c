/*
 * Places the controls of a selected text in a row under its selection box, both sharing one frame
 * calculation and one z position so that they stay aligned.
 */
#include "Annotations/render/selection/TextControlsCreator.h"

#include "Annotations/render/selection/TextDecorationId.h"
#include "Annotations/render/selection/TextSelectionBox.h"

namespace orvel {

namespace {

constexpr qreal controlSide = 23;
constexpr qreal gapBelowBox = 4;
constexpr qreal gapBetweenControls = 5;
constexpr qreal controlsZPosition = 3;

QRectF controlFrame(const Text& text, int position)
{
    // For a box with its left edge at 100 and its bottom at 50, position 0 starts at (100, 54) and
    // position 1 at (128, 54).
    const QRectF box = textSelectionBox(text);
    return {box.left() + position * (controlSide + gapBetweenControls), box.bottom() + gapBelowBox, controlSide,
            controlSide};
}

} // namespace

LegibilityControl TextControlsCreator::legibilityControl(const Text& text)
{
    return {textDecorationId(text, TextDecoration::legibilityControl), controlFrame(text, 0),
            text.legibilityEffectEnabled, controlsZPosition};
}

EmojiControl TextControlsCreator::emojiControl(const Text& text)
{
    return {textDecorationId(text, TextDecoration::emojiControl), controlFrame(text, 1), controlsZPosition};
}

} // namespace orvel
