#pragma once

#include "Annotations/render/layers/DrawableElement.h"

#include <QHash>

#include <vector>

namespace orvel {

// Drawables kept by id, at most one per id, in no particular order. The set
// does not own them.
class DrawableModelsSet {
public:
    DrawableModelsSet() = default;
    // Of several drawables with one id, the first stays.
    explicit DrawableModelsSet(const std::vector<DrawableElement*>& drawables);

    // Adds the drawable unless one with its id is already there; says whether it did.
    bool insert(DrawableElement* drawable);
    DrawableElement* find(const QString& id) const;
    // Takes out the drawable with the id and returns it, or nothing.
    DrawableElement* remove(const QString& id);
    void removeAll();

    qsizetype size() const { return m_drawables.size(); }
    bool isEmpty() const { return m_drawables.isEmpty(); }

private:
    QHash<QString, DrawableElement*> m_drawables;
};

} // namespace orvel
