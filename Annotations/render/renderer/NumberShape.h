#pragma once

#include "Annotations/render/styles/LayerUISettings.h"

#include <QPainterPath>
#include <QString>
#include <QtGlobal>

namespace orvel {

// What the canvas needs to show a number badge.
struct NumberShape {
    QString id;
    qint64 value = 0;
    QPainterPath path;
    LayerUISettings style;
    qreal zPosition = 0;

    bool operator==(const NumberShape&) const = default;
};

} // namespace orvel
