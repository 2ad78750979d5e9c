#pragma once

#include <QColor>

#include <vector>

namespace orvel {

// The colour of an annotation: red, green, blue and alpha, each a 64-bit
// floating-point number on the scale 0 to 1. A colour is fixed once made; a
// changed colour is a new value. Components are not clamped, and two colours
// are equal only when all four components are exactly equal.
class ModelColor {
public:
    constexpr ModelColor() = default;
    constexpr ModelColor(double red, double green, double blue, double alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }

    constexpr double red() const { return m_red; }
    constexpr double green() const { return m_green; }
    constexpr double blue() const { return m_blue; }
    constexpr double alpha() const { return m_alpha; }

    constexpr bool operator==(const ModelColor&) const = default;

    // The default colour: the orange of the palette below.
    static constexpr ModelColor defaultColor();

    // The five opaque presets in palette order: orange, yellow, green, fuschia, violet.
    static std::vector<ModelColor> defaultColors();

    // A new opaque colour whose red, green and blue are each drawn uniformly
    // from [0, 1).
    static ModelColor random();

    // A colour from red, green and blue on the 8-bit scale (each divided by
    // 255); alpha is taken as it is, on the 0 to 1 scale.
    static constexpr ModelColor colorFromRelative(double red, double green, double blue, double alpha)
    {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }

private:
    double m_red = 0.0;
    double m_green = 0.0;
    double m_blue = 0.0;
    double m_alpha = 0.0;
};

// The palette, shared constants; red, green and blue are the exact quotients
// n / 255 of their 8-bit values.
namespace ModelColors {

inline constexpr ModelColor orange = ModelColor::colorFromRelative(255, 74, 1, 1);
inline constexpr ModelColor yellow = ModelColor::colorFromRelative(255, 196, 62, 1);
inline constexpr ModelColor green = ModelColor::colorFromRelative(19, 208, 171, 1);
inline constexpr ModelColor fuschia = ModelColor::colorFromRelative(252, 28, 116, 1);
inline constexpr ModelColor violet = ModelColor::colorFromRelative(96, 97, 237, 1);
// A dark colour at half opacity, not an invisible one.
inline constexpr ModelColor transparent{0, 0, 0, 0.5};
// The invisible colour, also the result of a failed conversion.
inline constexpr ModelColor zero{0, 0, 0, 0};

} // namespace ModelColors

constexpr ModelColor ModelColor::defaultColor()
{
    return ModelColors::orange;
}

// The platform colour with the four components unchanged.
QColor toQColor(const ModelColor& color);

// The colour's sRGB components; an invalid colour, which has none, gives
// ModelColors::zero.
ModelColor annotationModelColor(const QColor& color);

} // namespace orvel
