#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/TextParams.h"

#include <utility>
#include <vector>

namespace orvel {

// What reading an annotation document gives: the models, and the document's
// common style exactly as read.
class SortedDataDeserializationResult {
public:
    SortedDataDeserializationResult(std::vector<AnnotationModel> models, TextParams commonStyle)
        : m_models(std::move(models)), m_commonStyle(std::move(commonStyle))
    {
    }

    const std::vector<AnnotationModel>& models() const { return m_models; }
    const TextParams& commonStyle() const { return m_commonStyle; }

private:
    std::vector<AnnotationModel> m_models;
    TextParams m_commonStyle;
};

} // namespace orvel
