#pragma once

#include <QtGlobal>

class QWidget;

namespace orvel {

// Paints the dark, slightly see-through plate that the floating toolbar
// groups stand on: the widget's whole rectangle, its corners rounded by the
// radius. Called from the widget's paintEvent.
void paintToolbarPlate(QWidget& widget, qreal cornerRadius);

} // namespace orvel
