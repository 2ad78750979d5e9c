/*
 * Tells a light look from a dark one by the lightness of the palette's window colour.
 */
#include "app/controls/Appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace orvel {

Appearance appearanceOf(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 127 is dark and 128 is light.
    constexpr int darkBelowLightness = 128;
    return palette.color(QPalette::Window).lightness() < darkBelowLightness ? Appearance::dark : Appearance::light;
}

Appearance appearanceOf(const QWidget& widget)
{
    return appearanceOf(widget.palette());
}

Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

} // namespace orvel
