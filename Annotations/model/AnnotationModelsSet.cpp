/*
 * Keeps the models in a hash map keyed by id, filled through one helper that settles duplicates.
 * Models are handed out by value, so a change to one reaches the set only through an update or a
 * replacement.
 */
#include "Annotations/model/AnnotationModelsSet.h"

#include <algorithm>

namespace orvel {

namespace {

std::unordered_map<QString, AnnotationModel> keyedById(const std::vector<AnnotationModel>& models)
{
    std::unordered_map<QString, AnnotationModel> keyed;
    // try_emplace leaves an existing entry alone, so the first of equal ids wins.
    for (const AnnotationModel& model : models)
        keyed.try_emplace(model.id(), model);
    return keyed;
}

} // namespace

AnnotationModelsSet::AnnotationModelsSet(const std::vector<AnnotationModel>& models) : m_models(keyedById(models))
{
}

void AnnotationModelsSet::replace(const std::vector<AnnotationModel>& models)
{
    m_models = keyedById(models);
}

void AnnotationModelsSet::update(const std::vector<AnnotationModel>& models)
{
    std::unordered_map<QString, AnnotationModel> updated = keyedById(models);
    // Moves over only ids still missing; replaced models go with the assignment. Stored A1 and B1,
    // given A2 and C1, yield A2, B1 and C1.
    updated.merge(m_models);
    m_models = std::move(updated);
}

std::vector<AnnotationModel> AnnotationModelsSet::allModels() const
{
    std::vector<AnnotationModel> models;
    models.reserve(m_models.size());
    std::transform(m_models.begin(), m_models.end(), std::back_inserter(models),
                   [](const auto& entry) { return entry.second; });
    return models;
}

std::optional<AnnotationModel> AnnotationModelsSet::lookupModel(const QString& id) const
{
    const auto found = m_models.find(id);
    if (found == m_models.end())
        return std::nullopt;
    return found->second;
}

std::optional<AnnotationModel> AnnotationModelsSet::removeModel(const QString& id)
{
    // Taking the node out lets the model be moved to the caller, not copied.
    auto node = m_models.extract(id);
    if (node.empty())
        return std::nullopt;
    return std::move(node.mapped());
}

} // namespace orvel
