#pragma once

#include <QRectF>
#include <QString>

namespace orvel {

// Where a highlight rectangle stands: the model's id and the bounding box of
// its path. Areas are told apart by id alone.
struct HiglightRectArea {
    QString id;
    QRectF rect;

    bool operator==(const HiglightRectArea& other) const { return id == other.id; }
};

} // namespace orvel
