#include "Annotations/model/ModelColor.h"

#include <QRandomGenerator>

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

QColor toQColor(const ModelColor& color)
{
    return QColor::fromRgbF(float(color.red()), float(color.green()), float(color.blue()), float(color.alpha()));
}

ModelColor annotationModelColor(const QColor& color)
{
    if (!color.isValid())
        return ModelColors::zero;
    // Extended RGB keeps the components of any colour model, beyond 0...1 too.
    const QColor rgb = color.toExtendedRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace orvel
