#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

class QPalette;
class QWidget;

namespace orvel {

// Light or dark look of the desktop, read from a palette: Qt 6.4 has no
// colour-scheme query.
enum class Appearance { light, dark };

Appearance appearanceOf(const QPalette& palette);
Appearance appearanceOf(const QWidget& widget);
// The look of the application's palette.
Appearance currentAppearance();

// The application's shared colours. The named colours carry a light and a dark
// variant and are resolved for a look (by default the application's); the
// fixed colours are the same in both looks.
namespace AppColors {

// A named colour of the application's colour table, or none for a name the
// table lacks.
std::optional<QColor> namedColor(QStringView name, Appearance appearance = currentAppearance());

std::optional<QColor> appTextColor(Appearance appearance = currentAppearance());
QColor appMenuImageColor(Appearance appearance = currentAppearance());
QColor appLinkColor(Appearance appearance = currentAppearance());
QColor appSecondaryTextColor(Appearance appearance = currentAppearance());
QColor appLoginBackgroundColor(Appearance appearance = currentAppearance());
QColor appOrangeColor(Appearance appearance = currentAppearance());
QColor appGreyColor(Appearance appearance = currentAppearance());
QColor appSettingsHeaderColor(Appearance appearance = currentAppearance());
std::optional<QColor> appImageEditorBackgroundColor(Appearance appearance = currentAppearance());

QColor appBlueColor();
QColor appLightBlueColor();
QColor appGreenColor();
QColor appDarkGreyColor();
QColor appLightGreyColor();
QColor appYellowColor();

} // namespace AppColors

} // namespace orvel
