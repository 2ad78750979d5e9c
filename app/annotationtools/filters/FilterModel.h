#pragma once

#include "app/core/utilities/AspectRatio.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace orvel {

// One decoration of an image: the room added around it, what is painted behind
// it, how its corners are rounded and which shadows it casts. Pixels are
// pixels of the image's bitmap; relative values are fractions of the shorter
// side of the image as placed on the canvas. Offsets and gradients are given
// with y growing upwards, as a designer reads them; the renderer turns them
// into the image's y-down rows.
struct FiltersRendererInput {
    struct CornerRadius {
        enum class Kind { pixels, relative };
        Kind kind = Kind::pixels;
        // Pixels, rounded down; or a fraction of half the shorter side (1
        // makes the shorter sides fully round).
        double value = 0;

        static CornerRadius pixels(double value) { return {Kind::pixels, value}; }
        static CornerRadius relative(double value) { return {Kind::relative, value}; }
        bool operator==(const CornerRadius&) const = default;
    };

    // The steps that grow the canvas, applied in order to the size the steps
    // before left.
    struct Padding {
        // Pixels added on each of the four sides.
        struct SingleAllSides {
            int pixels = 0;
            bool operator==(const SingleAllSides&) const = default;
        };
        // Pixels added on each side, truncated to whole pixels first.
        struct Edges {
            QMarginsF insets;
            bool operator==(const Edges&) const = default;
        };
        // A canvas of the ratio around what the steps before left.
        struct Ratio {
            AspectRatio ratio;
            bool operator==(const Ratio&) const = default;
        };
        // A fraction (above 0, up to 1) of the canvas's shorter side added on
        // each side; any other fraction adds nothing.
        struct SingleAllSidesPercents {
            double fraction = 0;
            bool operator==(const SingleAllSidesPercents&) const = default;
        };

        std::variant<SingleAllSides, Edges, Ratio, SingleAllSidesPercents> step;

        static Padding singleAllSides(int pixels) { return {SingleAllSides{pixels}}; }
        static Padding edges(QMarginsF insets) { return {Edges{insets}}; }
        static Padding aspectRatio(AspectRatio ratio) { return {Ratio{ratio}}; }
        static Padding singleAllSidesPercents(double fraction) { return {SingleAllSidesPercents{fraction}}; }
        bool operator==(const Padding&) const = default;
    };

    // What fills the whole canvas behind the image.
    struct Background {
        // Stretched over the canvas.
        struct Image {
            QImage image;
            bool operator==(const Image&) const = default;
        };
        struct SolidColor {
            QColor color;
            bool operator==(const SolidColor&) const = default;
        };
        // From the bottom-left corner to the top-right one.
        struct Gradient {
            QColor startColor;
            QColor endColor;
            bool operator==(const Gradient&) const = default;
        };

        std::variant<Image, SolidColor, Gradient> fill;

        static Background image(QImage image) { return {Image{std::move(image)}}; }
        static Background solidColor(QColor color) { return {SolidColor{color}}; }
        static Background gradient(QColor startColor, QColor endColor) { return {Gradient{startColor, endColor}}; }
        bool operator==(const Background&) const = default;
    };

    // A shadow cast by the image's shape. No colour means the default shadow
    // colour, black at one third.
    struct Shadow {
        struct Pixels {
            int x = 0;
            int y = 0;
            int blur = 0;
            std::optional<QColor> color;
            bool operator==(const Pixels&) const = default;
        };
        // Fractions of the image's shorter side, rounded up to whole pixels.
        struct Relative {
            double x = 0;
            double y = 0;
            double blur = 0;
            std::optional<QColor> color;
            bool operator==(const Relative&) const = default;
        };

        std::variant<Pixels, Relative> geometry;

        static Shadow pixels(int x, int y, int blur, std::optional<QColor> color = std::nullopt)
        {
            return {Pixels{x, y, blur, color}};
        }
        static Shadow relative(double x, double y, double blur, std::optional<QColor> color = std::nullopt)
        {
            return {Relative{x, y, blur, color}};
        }
        bool operator==(const Shadow&) const = default;
    };

    std::optional<CornerRadius> imageCornerRadius;
    std::vector<Padding> paddings;
    std::optional<Background> background;
    std::vector<Shadow> shadows;

    bool operator==(const FiltersRendererInput&) const = default;
};

// A named decoration offered as a preset.
struct Filter {
    // A fresh UUID, upper-case and without braces; not kept across launches.
    QString id;
    FiltersRendererInput input;
    // Shown as it is.
    QString name;

    bool operator==(const Filter&) const = default;
};

// One entry of the filter selector: a preset, or the image without a filter.
// Entries are the same when their identifiers are.
class SelectorFilterValue {
public:
    static SelectorFilterValue localFilter(Filter filter) { return SelectorFilterValue(std::move(filter)); }
    static SelectorFilterValue originalImage() { return SelectorFilterValue(std::nullopt); }

    // The filter's id, or "originalImage".
    QString id() const;
    // The preset of a localFilter entry; none for the original image.
    const std::optional<Filter>& filter() const { return m_filter; }

    bool operator==(const SelectorFilterValue& other) const { return id() == other.id(); }

private:
    explicit SelectorFilterValue(std::optional<Filter> filter) : m_filter(std::move(filter)) {}

    std::optional<Filter> m_filter;
};

size_t qHash(const SelectorFilterValue& value, size_t seed = 0);

} // namespace orvel

template<>
struct std::hash<orvel::SelectorFilterValue> {
    std::size_t operator()(const orvel::SelectorFilterValue& value) const noexcept { return orvel::qHash(value); }
};
