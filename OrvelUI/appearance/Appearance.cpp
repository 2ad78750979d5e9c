#include "OrvelUI/appearance/Appearance.h"

#include <QPalette>
#include <QWidget>

namespace orvel {

bool isDarkPalette(const QPalette& palette)
{
    // A translucent window colour only tints whatever lies beneath it, so it
    // says nothing about the look; the text colour does: light text is
    // written on dark backgrounds.
    const QColor window = palette.color(QPalette::Window);
    if (window.alpha() >= 128)
        return window.lightness() < 128;
    return palette.color(QPalette::WindowText).lightness() >= 128;
}

QColor systemGrayColor(const QPalette& palette)
{
    return isDarkPalette(palette) ? QColor(152, 152, 157) : QColor(100, 100, 105);
}

bool isDarkAppearance(const QWidget& view)
{
    return isDarkPalette(view.palette());
}

void addOnePercentColorBackground(QWidget& view)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, 0.01f));
    view.setPalette(palette);
    view.setAutoFillBackground(true);
}

} // namespace orvel
