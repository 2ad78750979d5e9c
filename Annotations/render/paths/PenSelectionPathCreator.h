#pragma once

#include "Annotations/model/Pen.h"

#include <QPainterPath>

namespace orvel {

// Where a click picks a pen stroke: a band 10 points wide along it, however
// thin the stroke itself is.
class PenSelectionPathCreator {
public:
    static QPainterPath selectionPath(const Pen& pen);
};

} // namespace orvel
