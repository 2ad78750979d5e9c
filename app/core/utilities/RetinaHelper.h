#pragma once

#include <QList>

namespace orvel {

// Whether a high-resolution screen is attached.
class RetinaHelper {
public:
    // True when any screen's device pixel ratio, in whole numbers, is at
    // least 2.
    bool isRetina() const;

    static bool hasRetinaScale(const QList<qreal>& scaleFactors);
};

} // namespace orvel
