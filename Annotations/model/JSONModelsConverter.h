#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/JSONSortedModel.h"
#include "Annotations/model/SortedDataDeserializationResult.h"

#include <vector>

namespace orvel {

// Maps annotation models to the records of the annotation document and back.
// Nothing here can fail.
class JSONModelsConverter {
public:
    // The document of the models: each array receives its kind's models in
    // list order, every record carries its model's id, and the common style
    // is empty. Line widths and the emoji-picker flag are not carried.
    static JSONSortedModel sortedModel(const std::vector<AnnotationModel>& models);

    // The models of a document: all arrows, then pens, rects, obfuscates,
    // highlights, numbers and texts, each in the order of its array. A record
    // without an id gets a fresh one; line widths are 5; a text's style is its
    // own fields, each unset one taken from the document's style, and a text
    // without "to" ends at its origin plus its measured size.
    static SortedDataDeserializationResult deserializationResult(const JSONSortedModel& document);

    // The two-point record of a model: its id, colour, z position and its
    // stored origin and to (not a normalised rectangle).
    template<TwoPointsModel Model>
    static JSONOriginToModel originToModel(const Model& model)
    {
        const AnnotationModel annotation(model);
        return {annotation.id(), annotation.color(), annotation.zPosition(), model.origin, model.to};
    }
};

} // namespace orvel
