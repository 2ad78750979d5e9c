/*
 * Turns a text's selection box into a border by tracing the box as a closed path and pairing it
 * with the border's id, width and colour.
 */
#include "Annotations/render/selection/TextBordersCreator.h"

#include "Annotations/render/selection/SelectionColors.h"
#include "Annotations/render/selection/TextDecorationId.h"
#include "Annotations/render/selection/TextSelectionBox.h"

namespace orvel {

namespace {

constexpr qreal borderWidth = 2;

} // namespace

Border TextBordersCreator::border(const Text& text)
{
    QPainterPath outline;
    outline.addRect(textSelectionBox(text));
    return {textDecorationId(text, TextDecoration::border), borderWidth, SelectionColors::textBorderGrey(), outline};
}

} // namespace orvel
