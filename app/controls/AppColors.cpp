/*
 * Decides whether a palette looks light or dark and supplies the application's colours for that
 * look. Named colours go through namedColor, which searches one table and picks the variant; the
 * accessors that return a plain QColor for them use requiredColor, which relies on the name being
 * there. The remaining accessors return fixed colours and take no look.
 */
#include "app/controls/AppColors.h"

#include "OrvelUI/appearance/Appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>

namespace orvel {

Appearance appearanceOf(const QPalette& palette)
{
    return isDarkPalette(palette) ? Appearance::dark : Appearance::light;
}

Appearance appearanceOf(const QWidget& widget)
{
    return appearanceOf(widget.palette());
}

// Reads the application's palette, so a widget with a palette of its own can give a different
// answer through appearanceOf.
Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

namespace AppColors {

namespace {

// Plain QRgb values and a view of a literal let the table be built at compile time; the QColor is
// made on lookup.
struct NamedColorEntry {
    QStringView name;
    QRgb light;
    QRgb dark;
};

// The colour table of the application: every named colour with its light and
// dark variant.
constexpr std::array namedColors{
    NamedColorEntry{u"text_color", qRgb(29, 29, 31), qRgb(245, 245, 247)},
    NamedColorEntry{u"menu_image_color", qRgb(60, 60, 67), qRgb(235, 235, 245)},
    NamedColorEntry{u"link_color", qRgb(0, 102, 204), qRgb(64, 156, 255)},
    NamedColorEntry{u"secondary_text_color", qRgb(104, 104, 109), qRgb(152, 152, 157)},
    NamedColorEntry{u"login_bg_color", qRgb(255, 255, 255), qRgb(30, 30, 32)},
    NamedColorEntry{u"orange_color", qRgb(255, 128, 0), qRgb(255, 149, 10)},
    NamedColorEntry{u"grey_color", qRgb(72, 72, 76), qRgb(44, 44, 46)},
    NamedColorEntry{u"settings_header_color", qRgb(96, 96, 100), qRgb(160, 160, 165)},
    NamedColorEntry{u"image_editor_background_color", qRgb(236, 236, 236), qRgb(40, 40, 40)},
    NamedColorEntry{u"trim_button_background_color", qRgb(58, 58, 60), qRgb(99, 99, 102)},
};

// Every required colour is in the table above; the colour tests read them all.
QColor requiredColor(QStringView name, Appearance appearance)
{
    // value() throws std::bad_optional_access for an unknown name, so renaming a table entry means
    // changing its accessor too.
    return namedColor(name, appearance).value();
}

} // namespace

std::optional<QColor> namedColor(QStringView name, Appearance appearance)
{
    // The match is exact and case-sensitive. For example, link_color in the dark look gives 64,
    // 156, 255, and an unknown name gives no colour.
    const auto entry = std::find_if(namedColors.begin(), namedColors.end(),
                                    [name](const NamedColorEntry& candidate) { return candidate.name == name; });
    if (entry == namedColors.end())
        return std::nullopt;
    return QColor(appearance == Appearance::dark ? entry->dark : entry->light);
}

// Uses the lookup directly, so a missing entry comes back as no colour instead of an exception.
std::optional<QColor> appTextColor(Appearance appearance)
{
    return namedColor(u"text_color", appearance);
}

QColor appMenuImageColor(Appearance appearance)
{
    return requiredColor(u"menu_image_color", appearance);
}

QColor appLinkColor(Appearance appearance)
{
    return requiredColor(u"link_color", appearance);
}

QColor appSecondaryTextColor(Appearance appearance)
{
    return requiredColor(u"secondary_text_color", appearance);
}

QColor appLoginBackgroundColor(Appearance appearance)
{
    return requiredColor(u"login_bg_color", appearance);
}

QColor appOrangeColor(Appearance appearance)
{
    return requiredColor(u"orange_color", appearance);
}

QColor appGreyColor(Appearance appearance)
{
    return requiredColor(u"grey_color", appearance);
}

QColor appSettingsHeaderColor(Appearance appearance)
{
    return requiredColor(u"settings_header_color", appearance);
}

std::optional<QColor> appImageEditorBackgroundColor(Appearance appearance)
{
    return namedColor(u"image_editor_background_color", appearance);
}

QColor appBlueColor()
{
    return QColor(18, 118, 244);
}

QColor appLightBlueColor()
{
    return QColor(45, 210, 255);
}

QColor appGreenColor()
{
    // Qt::green is the full 0, 255, 0.
    return QColor(Qt::green);
}

QColor appDarkGreyColor()
{
    return QColor(50, 44, 48);
}

QColor appLightGreyColor()
{
    return QColor(242, 242, 242);
}

QColor appYellowColor()
{
    return QColor(249, 213, 73);
}

} // namespace AppColors

} // namespace orvel
