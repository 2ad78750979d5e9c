#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/Arrow.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/ModelProtocols.h"
#include "Annotations/model/Number.h"
#include "Annotations/model/Pen.h"
#include "Annotations/model/Rect.h"
#include "Annotations/model/Text.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

// One annotation of any of the five kinds, as a value: copying it copies the
// model, and changing a copy leaves every other copy untouched. The members
// below are the face every model shows; the refinements (two points, line
// width) answer nothing for a kind that lacks them.
//
// Two models denote the same annotation when their ids are equal; operator==
// compares whole values.
class AnnotationModel {
public:
    using Variant = std::variant<Arrow, Number, Pen, Rect, Text>;

    template<class Model>
        requires std::is_constructible_v<Variant, Model&&>
    AnnotationModel(Model&& model) : m_model(std::forward<Model>(model))
    {
    }

    const QString& id() const;
    void setId(QString id);

    ModelColor color() const;
    void setColor(const ModelColor& color);

    double zPosition() const;
    void setZPosition(double zPosition);

    // [origin, to] for the two-point kinds, the stroke's points for a pen.
    std::vector<AnnotationPoint> points() const;
    // A two-point model takes the first two points and ignores the rest, and
    // stays as it is with fewer than two; a pen stores the points as given.
    void setPoints(std::vector<AnnotationPoint> points);

    bool isTwoPointsModel() const;
    bool isRectBased() const;
    bool isFigure() const;
    bool isSizeable() const;

    // The two defining points; nothing for a pen.
    std::optional<AnnotationPoint> origin() const;
    std::optional<AnnotationPoint> to() const;
    // Return whether the model has the point, and so took the new one.
    bool setOrigin(const AnnotationPoint& origin);
    bool setTo(const AnnotationPoint& to);

    // The line width of arrows, pens and rectangles; nothing for the others.
    std::optional<double> lineWidth() const;
    // Returns whether the model has a line width, and so took the new one.
    bool setLineWidth(double lineWidth);

    // The concrete model, or null when it is of another kind.
    template<class Model>
    const Model* as() const
    {
        return std::get_if<Model>(&m_model);
    }
    template<class Model>
    Model* as()
    {
        return std::get_if<Model>(&m_model);
    }

    template<class Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), m_model);
    }
    template<class Visitor>
    decltype(auto) visit(Visitor&& visitor)
    {
        return std::visit(std::forward<Visitor>(visitor), m_model);
    }

    const Variant& variant() const { return m_model; }

    bool operator==(const AnnotationModel&) const = default;

private:
    Variant m_model;
};

} // namespace orvel
