#pragma once

#include "app/controls/Appearance.h"

#include <QColor>
#include <QStringView>

#include <optional>

namespace orvel {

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
