/*
 * Gives GoogleTest readable text for the Qt and model values that the tests compare. GoogleTest
 * finds PrintTo by the namespace of its argument, so the Qt overloads must stay global and the
 * model ones in orvel.
 */
#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <ostream>

// Readable failure messages for the values the model tests compare.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '\'' << bytes.toStdString() << '\'';
}

inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ')';
}

namespace orvel {

// At a stream's default six digits, colours that differ only beyond them print alike though they
// compare unequal.
inline void PrintTo(const ModelColor& color, std::ostream* out)
{
    *out << "ModelColor(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha()
         << ')';
}

inline void PrintTo(const AnnotationPoint& point, std::ostream* out)
{
    *out << '(' << point.x << ", " << point.y << ')';
}

} // namespace orvel
