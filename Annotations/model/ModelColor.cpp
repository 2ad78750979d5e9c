#include "Annotations/model/ModelColor.h"

#include <QRandomGenerator>

#include <cmath>

namespace orvel {

std::vector<ModelColor> ModelColor::defaultColors()
{
    return {ModelColors::orange, ModelColors::yellow, ModelColors::green, ModelColors::fuschia, ModelColors::violet};
}

ModelColor ModelColor::random()
{
    QRandomGenerator* generator = QRandomGenerator::global();
    const double red = generator->generateDouble();
    const double green = generator->generateDouble();
    const double blue = generator->generateDouble();
    return {red, green, blue, 1.0};
}

namespace {

constexpr double sixteenBitScale = 65535.0;
constexpr quint16 eightBitStep = 257; // 65535 / 255

quint16 sixteenBit(double component)
{
    return quint16(qRound(component * sixteenBitScale));
}

bool isWithinUnitRange(const ModelColor& color)
{
    for (double component : {color.red(), color.green(), color.blue(), color.alpha()}) {
        if (component < 0 || component > 1)
            return false;
    }
    return true;
}

// The platform colour keeps 16 bits a component, so many doubles share one
// value. Give back the one a colour is most likely made from: an 8-bit
// quotient n / 255 (the palette, pickers, image pixels), else the shortest
// decimal (styles typed by hand), else the 16-bit quotient itself. Each of
// these lands on the same 16 bits again, so converting back is stable.
double componentOf(quint16 value)
{
    if (value % eightBitStep == 0)
        return (value / eightBitStep) / 255.0;
    const double quotient = value / sixteenBitScale;
    for (double scale : {10.0, 100.0, 1000.0, 10000.0}) {
        const double decimal = std::round(quotient * scale) / scale;
        if (sixteenBit(decimal) == value)
            return decimal;
    }
    return quotient;
}

} // namespace

QColor toQColor(const ModelColor& color)
{
    // Components beyond 0...1 need extended RGB; sRGB ones keep the finer 16-bit form.
    if (!isWithinUnitRange(color))
        return QColor::fromRgbF(float(color.red()), float(color.green()), float(color.blue()), float(color.alpha()));
    return QColor::fromRgba64(sixteenBit(color.red()), sixteenBit(color.green()), sixteenBit(color.blue()),
                              sixteenBit(color.alpha()));
}

ModelColor annotationModelColor(const QColor& color)
{
    if (!color.isValid())
        return ModelColors::zero;
    // Mirrors toQColor(): components beyond 0...1 come back as they are.
    const QColor extended = color.toExtendedRgb();
    const ModelColor wide{extended.redF(), extended.greenF(), extended.blueF(), extended.alphaF()};
    if (!isWithinUnitRange(wide))
        return wide;
    const QRgba64 rgb = color.rgba64();
    return {componentOf(rgb.red()), componentOf(rgb.green()), componentOf(rgb.blue()), componentOf(rgb.alpha())};
}

} // namespace orvel
