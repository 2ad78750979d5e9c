/*
 * Drops both requests, so the window's input region stays unchanged.
 */
#include "Platform/windows/NullWindowInputShape.h"

namespace orvel {

void NullWindowInputShape::setInputRegion(QWindow&, const QRegion&) {}

void NullWindowInputShape::resetInputRegion(QWindow&) {}

} // namespace orvel
