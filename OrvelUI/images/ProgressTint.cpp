#include "OrvelUI/images/ProgressTint.h"

#include <QPalette>
#include <QProgressBar>

namespace orvel {

namespace {

// The palette the indicator had before its first tint, kept on the indicator
// itself so that removing the tint restores exactly that.
constexpr char untintedPaletteKey[] = "orvel.untintedPalette";

} // namespace

void setTintColor(QProgressBar& indicator, const QColor& tintColor)
{
    const QVariant untinted = indicator.property(untintedPaletteKey);
    if (!tintColor.isValid()) {
        if (untinted.isValid()) {
            indicator.setPalette(untinted.value<QPalette>());
            indicator.setProperty(untintedPaletteKey, QVariant());
        }
        return;
    }
    if (!untinted.isValid()) {
        // A default-constructed palette sets no role, so restoring it makes
        // the indicator inherit its palette again.
        const QPalette own = indicator.testAttribute(Qt::WA_SetPalette) ? indicator.palette() : QPalette();
        indicator.setProperty(untintedPaletteKey, QVariant::fromValue(own));
    }
    QPalette palette = indicator.palette();
    palette.setColor(QPalette::Highlight, tintColor.toRgb());
    indicator.setPalette(palette);
}

} // namespace orvel
