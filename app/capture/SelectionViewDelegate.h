#pragma once

#include <QRectF>

namespace orvel {

// What the selection overlay reports (to its window controller).
class SelectionViewDelegate {
public:
    virtual ~SelectionViewDelegate() = default;

    // Any mouse press on the overlay, before anything else happens.
    virtual void selectionViewDidReceiveMouseDown() = 0;
    // The selection changed; in Qt's global coordinates.
    virtual void selectionViewDidChangeFrame(const QRectF& frame) = 0;
    // A double click inside the selection.
    virtual void selectionViewDidReceiveDoubleClick() = 0;
};

} // namespace orvel
