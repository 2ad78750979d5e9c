/*
 * Indexes drawables by the id they report when inserted. An id changed later is not noticed, so
 * the drawable stays under its old key.
 */
#include "Annotations/render/layers/DrawableModelsSet.h"

namespace orvel {

DrawableModelsSet::DrawableModelsSet(const std::vector<DrawableElement*>& drawables)
{
    for (DrawableElement* drawable : drawables)
        insert(drawable);
}

// A refused drawable leaves the earlier one in place; to replace it, remove() that first.
bool DrawableModelsSet::insert(DrawableElement* drawable)
{
    const QString id = drawable->id();
    if (m_drawables.contains(id))
        return false;
    m_drawables.insert(id, drawable);
    return true;
}

DrawableElement* DrawableModelsSet::find(const QString& id) const
{
    return m_drawables.value(id, nullptr);
}

DrawableElement* DrawableModelsSet::remove(const QString& id)
{
    // For an unknown id take() returns a default value, here a null pointer.
    return m_drawables.take(id);
}

void DrawableModelsSet::removeAll()
{
    m_drawables.clear();
}

} // namespace orvel
