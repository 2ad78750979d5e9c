#pragma once

#include <QRectF>
#include <QString>

namespace orvel {

// The toggle of a selected text's legibility effect.
struct LegibilityControl {
    QString id;
    QRectF frameRect;
    // Whether the text's legibility effect is on.
    bool isEnabled = false;
    qreal zPosition = 0;

    bool operator==(const LegibilityControl&) const = default;
};

} // namespace orvel
