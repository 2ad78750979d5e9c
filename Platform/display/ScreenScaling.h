#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

class QScreen;

namespace orvel {

// How one screen's logical pixels, which Qt counts, lie on its device pixels,
// which the display server, the grabbers and the encoders count. The screen's
// top-left corner has the same numbers in both; every distance from it is
// times the ratio, which a scaled desktop makes fractional (1.25, 1.5).
struct ScreenScaling {
    QPoint origin;   // the screen's top-left corner
    qreal ratio = 1; // device pixels per logical pixel

    // Main thread (reads the screen).
    static ScreenScaling of(const QScreen& screen);

    // The device pixels a logical rectangle covers: each edge goes to the
    // nearest line between device pixels. A rectangle whose edges lie on such
    // lines, as a selection's and a window's do, gives exactly its pixels,
    // and two rectangles that share an edge share it on the screen too.
    QRect toNative(const QRectF& logical) const;
    // The logical rectangle of device pixels, fractions kept: toNative gives
    // the same pixels back.
    QRectF toLogical(const QRect& native) const;

    bool operator==(const ScreenScaling&) const = default;
};

} // namespace orvel
