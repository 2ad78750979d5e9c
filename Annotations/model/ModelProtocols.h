#pragma once

#include "Annotations/model/AnnotationPoint.h"

#include <concepts>
#include <vector>

namespace orvel {

struct Arrow;
struct Number;
struct Pen;
struct Rect;
struct Text;

// What each of the five annotation kinds is besides an annotation model.

// Defined by two points, `origin` and `to`, kept in the order given.
template<class Model>
concept TwoPointsModel = std::same_as<Model, Arrow> || std::same_as<Model, Number> || std::same_as<Model, Rect>
                         || std::same_as<Model, Text>;

// A two-point model whose points are opposite corners of the box it occupies.
template<class Model>
concept RectBased = std::same_as<Model, Number> || std::same_as<Model, Rect> || std::same_as<Model, Text>;

// Drawn as a figure: a shape made of a path and a style.
template<class Model>
concept Figure = std::same_as<Model, Arrow> || std::same_as<Model, Number> || std::same_as<Model, Pen>
                 || std::same_as<Model, Rect>;

// Has a `lineWidth`, the width of its stroke in points.
template<class Model>
concept Sizeable = std::same_as<Model, Arrow> || std::same_as<Model, Pen> || std::same_as<Model, Rect>;

// The points of a two-point model: exactly [origin, to].
template<TwoPointsModel Model>
std::vector<AnnotationPoint> twoPoints(const Model& model)
{
    return {model.origin, model.to};
}

// Takes the first two points as origin and to and ignores the rest; fewer than
// two points leave the model unchanged.
template<TwoPointsModel Model>
void setTwoPoints(Model& model, const std::vector<AnnotationPoint>& points)
{
    if (points.size() < 2)
        return;
    model.origin = points[0];
    model.to = points[1];
}

// The box of a rect-based model: the normalised rectangle of its two corners.
template<RectBased Model>
QRectF normalizedBox(const Model& model)
{
    return boxOfCorners(model.origin, model.to);
}

} // namespace orvel
