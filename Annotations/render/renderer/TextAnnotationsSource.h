#pragma once

#include "Annotations/model/Text.h"
#include "Platform/reactive/Publisher.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

// What the canvas's text handling asks of the one who draws the texts.
class TextAnnotationsSource {
public:
    virtual ~TextAnnotationsSource() = default;

    // Starts editing the text; the publisher sends its contents on every
    // change, nothing when the text cannot be edited.
    virtual std::optional<Publisher<QString>> beginTextEditing(const Text& text, bool showEmojiControl) = 0;
    virtual void endTextEditing(const Text& text) = 0;
    // Nothing once the canvas is gone.
    virtual std::optional<QRectF> canvasBounds() const = 0;
};

} // namespace orvel
