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
    const QColor rgb = color.spec() == QColor::Rgb || color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace orvel
