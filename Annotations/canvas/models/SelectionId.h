#pragma once

#include <QString>

namespace orvel {

// The id of the annotation that a knob or control belongs to: the part of the
// selection id before the first "_". An id without "_" is the annotation's own.
QString modelId(const QString& selectionId);

} // namespace orvel
