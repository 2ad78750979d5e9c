#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

// Resizes a text by its knobs. The side knobs change the width of its box;
// the text wraps anew and the box takes the height the wrapped text needs.
// The bottom knob changes the box's height and refits the font to the box.
// Every operation returns a new text and changes nothing else.
class ResizeTextTransformation {
public:
    using Model = Text;
    using Knob = TextKnobType;

    static constexpr double minimumWidth = 50;
    static constexpr double minimumHeight = 10;
    // How much narrower than its box the width is that the font is fitted to.
    static constexpr double fontFitInset = 40;

    // A text keeps nothing from the start of a drag.
    void resizingStarted(const Text& text, TextKnobType knob);
    // The side knobs take the delta's x, the bottom knob its y.
    Text resizedModel(const Text& text, TextKnobType knob, const QPointF& delta) const;

    // The text in the box of resizedFrame; font and style stay.
    static Text resizedHorizontally(const Text& text, bool fromLeft, double dx);

    // Dragging the left knob right, or the right knob left, narrows the box;
    // the other side and the top stay, and the height becomes what the text
    // needs at the new width. A box that would get narrower than the minimum
    // width stays as it was.
    static QRectF resizedFrame(const QString& text, const TextAttributes& attributes, bool fromLeft,
                               const QRectF& frame, double dx);

    // The box made taller by dy (lower when dy is negative), and the font the
    // largest that fits the new box less the inset in width: near the present
    // size while one fits, so a drag changes the font gradually. A box that
    // would get lower than the minimum height leaves the text as it was; a box
    // too narrow to fit any font (not wider than the inset) keeps the font.
    static Text scaled(const Text& text, double dy);

    // The text with its box cut down to the height its text needs at the
    // box's width; nothing when the box is not taller than that.
    static std::optional<Text> fittedToTextHeight(const Text& text);
};

} // namespace orvel
