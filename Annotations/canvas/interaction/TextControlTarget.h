#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QString>

#include <optional>

namespace orvel {

// The text that a pressed control of a selected text (its outline toggle or
// emoji button) acts on: the selection, when it is a text with the id of the
// annotation the control belongs to. A control of a text that is no longer
// selected acts on nothing.
inline std::optional<Text> controlledText(const std::optional<AnnotationModel>& selected,
                                          const QString& annotationId)
{
    const Text* text = selected ? selected->as<Text>() : nullptr;
    if (!text || text->id != annotationId)
        return std::nullopt;
    return *text;
}

} // namespace orvel
