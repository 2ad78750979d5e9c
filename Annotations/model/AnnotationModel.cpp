/*
 * Gives the five kinds one face by visiting the held model in each call. Where kinds differ, the
 * branch is chosen at compile time inside the visitor, so code naming a field that a kind lacks is
 * never compiled for it. For a missing origin, end point or line width the getters answer nothing
 * and the setters return false, leaving the model as it was.
 */
#include "Annotations/model/AnnotationModel.h"

#include <type_traits>

namespace orvel {

namespace {

// Inside a visitor decltype(model) is a reference, such as const Text&, which would not compare
// equal to Text.
template<class Model>
using Plain = std::remove_cvref_t<Model>;

} // namespace

const QString& AnnotationModel::id() const
{
    // The spelled-out return type keeps this a reference into the held model; a deduced one would
    // make the lambda return a temporary copy.
    return visit([](const auto& model) -> const QString& { return model.id; });
}

void AnnotationModel::setId(QString id)
{
    visit([&id](auto& model) { model.id = std::move(id); });
}

ModelColor AnnotationModel::color() const
{
    // Text has its colour behind accessors, the others in a field; both branches must yield one
    // type, as std::visit demands.
    return visit([](const auto& model) {
        if constexpr (std::is_same_v<Plain<decltype(model)>, Text>)
            return model.color();
        else
            return model.color;
    });
}

void AnnotationModel::setColor(const ModelColor& color)
{
    visit([&color](auto& model) {
        if constexpr (std::is_same_v<Plain<decltype(model)>, Text>)
            model.setColor(color);
        else
            model.color = color;
    });
}

double AnnotationModel::zPosition() const
{
    return visit([](const auto& model) { return model.zPosition; });
}

void AnnotationModel::setZPosition(double zPosition)
{
    visit([zPosition](auto& model) { model.zPosition = zPosition; });
}

std::vector<AnnotationPoint> AnnotationModel::points() const
{
    return visit([](const auto& model) {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>)
            return twoPoints(model);
        else
            return model.points;
    });
}

void AnnotationModel::setPoints(std::vector<AnnotationPoint> points)
{
    // Taking the vector by value lets a pen take over its storage.
    visit([&points](auto& model) {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>)
            setTwoPoints(model, points);
        else
            model.points = std::move(points);
    });
}

bool AnnotationModel::isTwoPointsModel() const
{
    return visit([](const auto& model) { return TwoPointsModel<Plain<decltype(model)>>; });
}

bool AnnotationModel::isRectBased() const
{
    return visit([](const auto& model) { return RectBased<Plain<decltype(model)>>; });
}

bool AnnotationModel::isFigure() const
{
    return visit([](const auto& model) { return Figure<Plain<decltype(model)>>; });
}

bool AnnotationModel::isSizeable() const
{
    return visit([](const auto& model) { return Sizeable<Plain<decltype(model)>>; });
}

std::optional<AnnotationPoint> AnnotationModel::origin() const
{
    // The return type is named because one branch gives a point and the other nullopt.
    return visit([](const auto& model) -> std::optional<AnnotationPoint> {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>)
            return model.origin;
        else
            return std::nullopt;
    });
}

std::optional<AnnotationPoint> AnnotationModel::to() const
{
    return visit([](const auto& model) -> std::optional<AnnotationPoint> {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>)
            return model.to;
        else
            return std::nullopt;
    });
}

bool AnnotationModel::setOrigin(const AnnotationPoint& origin)
{
    // Only this end moves: for an arrow from (10, 10) to (80, 80), a new origin of (20, 20)
    // shrinks its box from 70 to 60 a side.
    return visit([&origin](auto& model) {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>) {
            model.origin = origin;
            return true;
        } else {
            return false;
        }
    });
}

bool AnnotationModel::setTo(const AnnotationPoint& to)
{
    return visit([&to](auto& model) {
        if constexpr (TwoPointsModel<Plain<decltype(model)>>) {
            model.to = to;
            return true;
        } else {
            return false;
        }
    });
}

std::optional<double> AnnotationModel::lineWidth() const
{
    return visit([](const auto& model) -> std::optional<double> {
        if constexpr (Sizeable<Plain<decltype(model)>>)
            return model.lineWidth;
        else
            return std::nullopt;
    });
}

bool AnnotationModel::setLineWidth(double lineWidth)
{
    // The width is stored as given.
    return visit([lineWidth](auto& model) {
        if constexpr (Sizeable<Plain<decltype(model)>>) {
            model.lineWidth = lineWidth;
            return true;
        } else {
            return false;
        }
    });
}

} // namespace orvel
