/*
 * Makes the controls of a selection, each under the given id, and hands ownership to the caller.
 * Knobs are stacked above borders, while the buttons keep the z position they were made with.
 */
#include "Annotations/render/layers/SelectionDrawablesFactory.h"

namespace orvel {

namespace {

constexpr qreal borderZPosition = 1;
constexpr qreal knobZPosition = 2;

} // namespace

std::unique_ptr<ControlKnob> SelectionDrawablesFactory::knobLayer(const QString& id)
{
    auto knob = layer<ControlKnob>(id);
    knob->setZPosition(knobZPosition);
    return knob;
}

std::unique_ptr<ControlBorder> SelectionDrawablesFactory::borderLayer(const QString& id)
{
    auto border = layer<ControlBorder>(id);
    border->setZPosition(borderZPosition);
    return border;
}

std::unique_ptr<LegibilityControlButton> SelectionDrawablesFactory::legibilityButton(const QString& id,
                                                                                     QObject* target)
{
    auto button = layer<LegibilityControlButton>(id);
    // The action is named in a string, which the compiler doesn't check against the target:
    // renaming the method there means changing it here too.
    button->setAction(target, "legibilityButtonPressed");
    return button;
}

std::unique_ptr<EmojiControlButton> SelectionDrawablesFactory::emojiButton(const QString& id, QObject* target)
{
    auto button = layer<EmojiControlButton>(id);
    button->setAction(target, "emojiButtonPressed");
    return button;
}

} // namespace orvel
