#pragma once

#include "Annotations/render/layers/ControlBorder.h"
#include "Annotations/render/layers/ControlKnob.h"
#include "Annotations/render/layers/EmojiControlButton.h"
#include "Annotations/render/layers/LegibilityControlButton.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <memory>

namespace orvel {

// Makes the drawables of selection decorations, with their ids, stacking and
// actions: knobs above the text border, the text's buttons above both.
class SelectionDrawablesFactory {
public:
    // Z position 2.
    static std::unique_ptr<ControlKnob> knobLayer(const QString& id);
    // Z position 1.
    static std::unique_ptr<ControlBorder> borderLayer(const QString& id);
    // Pressing it calls the target's legibilityButtonPressed(id).
    static std::unique_ptr<LegibilityControlButton> legibilityButton(const QString& id, QObject* target);
    // Pressing it calls the target's emojiButtonPressed(id).
    static std::unique_ptr<EmojiControlButton> emojiButton(const QString& id, QObject* target);

    template<class LayerType>
        requires std::derived_from<LayerType, DrawableElement>
    static std::unique_ptr<LayerType> layer(const QString& id)
    {
        auto layer = std::make_unique<LayerType>();
        layer->setId(id);
        return layer;
    }
};

} // namespace orvel
