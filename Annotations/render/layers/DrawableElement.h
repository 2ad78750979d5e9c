#pragma once

#include <QString>

namespace orvel {

// Anything the annotation canvas shows for a model or a selection decoration,
// found by the id of what it shows: the model's id, or the decoration's.
class DrawableElement {
public:
    virtual ~DrawableElement() = default;

    virtual QString id() const = 0;
    virtual void setId(const QString& id) = 0;
};

} // namespace orvel
