#include "OrvelUI/appearance/Appearance.h"

#include <QPalette>
#include <QWidget>

namespace orvel {

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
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
