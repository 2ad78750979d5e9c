#include "Annotations/model/CanvasFont.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvel {

namespace {

constexpr qreal pointsPerInch = 72;

// The resolution at which Qt sizes fonts laid out without a device.
qreal fontResolution()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

} // namespace

QFont canvasFont(QFont font, qreal size)
{
    font.setPointSizeF(size * pointsPerInch / fontResolution());
    return font;
}

} // namespace orvel
