/*
 * Pins down the application's colours and the rule that picks their light or dark variant. The
 * first tests compare fixed colours with literal components and named colours with the colour
 * table; another measures the contrast of text colours against the backgrounds they appear on. The
 * last two derive the look from a palette, a widget and the application. Most tests pass the look
 * explicitly and so do not depend on the application's palette, which only the last test changes.
 */
#include "app/controls/AppColors.h"

#include "ControlTestSupport.h"

#include "OrvelUI/appearance/Contrast.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace orvel;
using orvel::testing::darkPalette;
using orvel::testing::lightPalette;

TEST(AppColors, FixedColoursHaveTheirComponentsInEveryLook)
{
    struct Case {
        const char* name;
        QColor color;
        QColor expected;
    };
    const Case cases[] = {
        {"appBlueColor", AppColors::appBlueColor(), QColor(18, 118, 244)},
        {"appLightBlueColor", AppColors::appLightBlueColor(), QColor(45, 210, 255)},
        {"appGreenColor", AppColors::appGreenColor(), QColor(0, 255, 0)},
        {"appDarkGreyColor", AppColors::appDarkGreyColor(), QColor(50, 44, 48)},
        {"appLightGreyColor", AppColors::appLightGreyColor(), QColor(242, 242, 242)},
        {"appYellowColor", AppColors::appYellowColor(), QColor(249, 213, 73)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color, c.expected);
        EXPECT_EQ(c.color.alpha(), 255);
    }
}

TEST(AppColors, TheBluesAreTheExactFractionsOf255)
{
    // QColor keeps its components as single-precision fractions.
    const QColor blue = AppColors::appBlueColor();
    // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place, which leaves
    // room for rounding in the division. A component one step off, 19 instead of 18, differs by
    // about 0.004 and fails.
    EXPECT_FLOAT_EQ(blue.redF(), 18.0f / 255.0f);
    EXPECT_FLOAT_EQ(blue.greenF(), 118.0f / 255.0f);
    EXPECT_FLOAT_EQ(blue.blueF(), 244.0f / 255.0f);
    const QColor lightBlue = AppColors::appLightBlueColor();
    EXPECT_FLOAT_EQ(lightBlue.redF(), 45.0f / 255.0f);
    EXPECT_FLOAT_EQ(lightBlue.greenF(), 210.0f / 255.0f);
    EXPECT_FLOAT_EQ(lightBlue.blueF(), 1.0f);
}

TEST(AppColors, EveryNamedColourHasADistinctLightAndDarkVariant)
{
    using Reader = std::function<std::optional<QColor>(Appearance)>;
    // Some accessors return a plain QColor and others an optional one. Wrapping the plain ones
    // gives all readers a single type, so one loop can check them. Each name must be the
    // accessor's key in the colour table, since it is looked up below.
    const std::pair<const char*, Reader> readers[] = {
        {"text_color", [](Appearance a) { return AppColors::appTextColor(a); }},
        {"menu_image_color", [](Appearance a) { return std::optional(AppColors::appMenuImageColor(a)); }},
        {"link_color", [](Appearance a) { return std::optional(AppColors::appLinkColor(a)); }},
        {"secondary_text_color", [](Appearance a) { return std::optional(AppColors::appSecondaryTextColor(a)); }},
        {"login_bg_color", [](Appearance a) { return std::optional(AppColors::appLoginBackgroundColor(a)); }},
        {"orange_color", [](Appearance a) { return std::optional(AppColors::appOrangeColor(a)); }},
        {"grey_color", [](Appearance a) { return std::optional(AppColors::appGreyColor(a)); }},
        {"settings_header_color", [](Appearance a) { return std::optional(AppColors::appSettingsHeaderColor(a)); }},
        {"image_editor_background_color", [](Appearance a) { return AppColors::appImageEditorBackgroundColor(a); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        const std::optional<QColor> light = read(Appearance::light);
        const std::optional<QColor> dark = read(Appearance::dark);
        // An ASSERT leaves the test at once, which protects the dereferences on the next line from
        // an empty optional.
        ASSERT_TRUE(light && dark);
        // Catches an accessor that ignores its argument, as well as a table entry with the same
        // colour for both looks.
        EXPECT_NE(*light, *dark);
        EXPECT_EQ(light, AppColors::namedColor(QString::fromLatin1(name), Appearance::light));
        EXPECT_EQ(dark, AppColors::namedColor(QString::fromLatin1(name), Appearance::dark));
    }
}

TEST(AppColors, EveryTextColourReadsOnTheBackgroundsOfItsLook)
{
    using Reader = QColor (*)(Appearance);
    const std::pair<const char*, Reader> texts[] = {
        {"text_color", [](Appearance a) { return AppColors::appTextColor(a).value(); }},
        {"secondary_text_color", &AppColors::appSecondaryTextColor},
        {"link_color", &AppColors::appLinkColor},
        {"settings_header_color", &AppColors::appSettingsHeaderColor},
        {"menu_image_color", &AppColors::appMenuImageColor},
    };
    // Each look must stay paired with its own palette: the window and base backgrounds come from
    // the palette, while the text colours and the sign-in background follow the look.
    const std::tuple<const char*, Appearance, QPalette> looks[] = {
        {"light", Appearance::light, lightPalette()},
        {"dark", Appearance::dark, darkPalette()},
    };
    for (const auto& [lookName, look, palette] : looks) {
        // Windows and menus, fields, and the sign-in page.
        const std::pair<const char*, QColor> backgrounds[] = {
            {"window", palette.color(QPalette::Window)},
            {"base", palette.color(QPalette::Base)},
            {"login_bg_color", AppColors::appLoginBackgroundColor(look)},
        };
        // Five text colours on three backgrounds in two looks make 30 pairs, and the trace names
        // the pair that falls short.
        for (const auto& [textName, text] : texts) {
            for (const auto& [backgroundName, background] : backgrounds) {
                SCOPED_TRACE(std::string(lookName) + ": " + textName + " on " + backgroundName);
                EXPECT_GE(contrastRatio(text(look), background), minimumTextContrast);
            }
        }
    }
}

TEST(AppColors, ANameTheColourTableLacksIsNone)
{
    EXPECT_FALSE(AppColors::namedColor(u"no_such_color", Appearance::light).has_value());
    EXPECT_FALSE(AppColors::namedColor(u"", Appearance::dark).has_value());
    // Differs from the existing text_color only in case, so the lookup must be case-sensitive.
    EXPECT_FALSE(AppColors::namedColor(u"Text_Color", Appearance::light).has_value());
}

TEST(AppColors, TheLookFollowsTheLightnessOfThePalettesWindowColour)
{
    EXPECT_EQ(appearanceOf(lightPalette()), Appearance::light);
    EXPECT_EQ(appearanceOf(darkPalette()), Appearance::dark);

    // The two greys sit on either side of the threshold: 128 / 255 is about 0.502 and counts as
    // light, 127 / 255 is about 0.498 and counts as dark.
    QPalette borderline;
    borderline.setColor(QPalette::Window, QColor(128, 128, 128));
    EXPECT_EQ(appearanceOf(borderline), Appearance::light);
    borderline.setColor(QPalette::Window, QColor(127, 127, 127));
    EXPECT_EQ(appearanceOf(borderline), Appearance::dark);

    QWidget widget;
    // Only this widget's palette changes, so the look must be read from the widget itself.
    widget.setPalette(darkPalette());
    EXPECT_EQ(appearanceOf(widget), Appearance::dark);
    EXPECT_EQ(AppColors::appOrangeColor(appearanceOf(widget)), AppColors::appOrangeColor(Appearance::dark));
}

TEST(AppColors, TheApplicationsLookFollowsTheApplicationPalette)
{
    // The palette is shared by the whole process and has to be put back for the tests that run
    // later. The checks in between are EXPECTs, which let the test go on, so the restoring line is
    // reached even after one fails.
    const QPalette original = QGuiApplication::palette();
    QGuiApplication::setPalette(darkPalette());
    EXPECT_EQ(currentAppearance(), Appearance::dark);
    // The call without an argument must give the same colour as one that names the current look.
    EXPECT_EQ(AppColors::appTextColor(), AppColors::appTextColor(Appearance::dark));
    QGuiApplication::setPalette(lightPalette());
    EXPECT_EQ(currentAppearance(), Appearance::light);
    EXPECT_EQ(AppColors::appGreyColor(), AppColors::appGreyColor(Appearance::light));
    QGuiApplication::setPalette(original);
}
