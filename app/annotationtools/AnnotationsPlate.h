#pragma once

#include <QtGlobal>

class QColor;
class QWidget;

namespace orvel {

// The capsule the floating tool palette and the floating colour picker stand
// on: "grey_color" of the widget's look at alpha 0.8.
namespace AnnotationsPlate {

inline constexpr qreal cornerRadius = 18;

QColor color(const QWidget& widget);
// Paints the plate over the widget's whole rectangle; from paintEvent.
void paint(QWidget& widget);

} // namespace AnnotationsPlate

} // namespace orvel
