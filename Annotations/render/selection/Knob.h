#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace orvel {

// A handle of a selected model that a resize can drag: a square in canvas
// coordinates centred on the point it stands for. Knobs are told apart by id
// alone: the model's id followed by "_0" to "_3".
struct Knob {
    // The side of the knobs of figures.
    static constexpr qreal size = 10;

    QString id;
    QRectF frameRect;
    QColor borderColor;
    QColor backgroundColor;

    // An orange knob of the side, centred on the point.
    static Knob around(const QString& id, const QPointF& centre, qreal side, const QColor& borderColor);

    bool operator==(const Knob& other) const { return id == other.id; }
};

inline size_t qHash(const Knob& knob, size_t seed = 0)
{
    return qHash(knob.id, seed);
}

} // namespace orvel
