#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

namespace orvel {

// An unfilled outline shown around a selected model.
struct Border {
    QString id;
    qreal lineWidth = 0;
    QColor color;
    QPainterPath path;

    bool operator==(const Border&) const = default;
};

} // namespace orvel
