#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace orvel {

// All annotations of one canvas, at most one model per id: a changed version
// of a model replaces the old one instead of standing beside it. The set has
// no order; wherever its models are listed they come in an unspecified order
// that may change after any change.
class AnnotationModelsSet {
public:
    AnnotationModelsSet() = default;
    // Of several models with one id, the first in the list stays.
    explicit AnnotationModelsSet(const std::vector<AnnotationModel>& models);

    // The set becomes exactly the given models (of equal ids the first stays).
    void replace(const std::vector<AnnotationModel>& models);
    // Each given model replaces the stored one with its id, or is added; the
    // stored models of other ids stay. Of equal given ids the first wins.
    void update(const std::vector<AnnotationModel>& models);

    std::vector<AnnotationModel> allModels() const;
    std::optional<AnnotationModel> lookupModel(const QString& id) const;
    // Removes the model with the id and returns it; nothing when none has it.
    std::optional<AnnotationModel> removeModel(const QString& id);

    qsizetype count() const { return qsizetype(m_models.size()); }
    bool isEmpty() const { return m_models.empty(); }

private:
    std::unordered_map<QString, AnnotationModel> m_models;
};

} // namespace orvel
