#pragma once

#include <QString>

namespace orvel {

// A fresh identifier for a new annotation: a random UUID in its 36-character
// upper-case form, hex digits grouped 8-4-4-4-12 by hyphens.
QString newModelId();

} // namespace orvel
