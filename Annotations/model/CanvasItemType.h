#pragma once

namespace orvel {

// The kind of item the canvas creates next. Texts and numbers are made by the
// canvas itself; the five figure kinds from arrow to highlight by ModelsCreator.
enum class CanvasItemType {
    text,
    arrow,
    pen,
    rect,      // a rectangle of type regular
    obfuscate, // a rectangle of type obfuscate
    highlight, // a rectangle of type highlight
    number,
};

} // namespace orvel
