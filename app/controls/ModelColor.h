#pragma once

namespace orvel {

// The annotation model's colour: red, green, blue and alpha, each from 0 to 1.
// The least form the controls need; the annotation model library will own the
// full type with its presets.
struct ModelColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    bool operator==(const ModelColor&) const = default;
};

} // namespace orvel
