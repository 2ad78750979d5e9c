#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The kind of a rectangle annotation.
enum class RectModelType {
    regular,   // an outline in the model's colour and line width
    obfuscate, // an area of the image hidden by the canvas's obfuscation
    highlight, // an area left bright while the rest of the image is dimmed
};

// The raw texts "regular", "obfuscate" and "highlight".
QString toString(RectModelType type);

// The kind whose raw text is exactly the given one (case-sensitive), or nothing.
std::optional<RectModelType> rectModelTypeFromString(const QString& rawValue);

} // namespace orvel
