/*
 * Gathers the device pixel ratio of each attached screen and asks a static test, which needs no
 * screens, whether one of them reaches two.
 */
#include "app/core/utilities/RetinaHelper.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orvel {

bool RetinaHelper::isRetina() const
{
    QList<qreal> scaleFactors;
    for (const QScreen* screen : QGuiApplication::screens())
        scaleFactors.append(screen->devicePixelRatio());
    return hasRetinaScale(scaleFactors);
}

bool RetinaHelper::hasRetinaScale(const QList<qreal>& scaleFactors)
{
    // Rounding down makes 1.75 fail and 2.5 pass; an empty list gives false.
    return std::any_of(scaleFactors.begin(), scaleFactors.end(),
                       [](qreal factor) { return std::floor(factor) >= 2; });
}

} // namespace orvel
