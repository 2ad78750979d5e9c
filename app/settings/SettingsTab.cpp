/*
 * Looks up a settings tab's icon, title and window height in one table indexed by the tab's raw
 * value. A new tab needs its row at the position of its enum value, and the values must run from 0
 * without gaps. Plain numbers are checked by settingsTabFromRawValue; the other functions expect a
 * valid tab.
 */
#include "app/settings/SettingsTab.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <array>

namespace orvel {

namespace {

struct SettingsTabDescription {
    const char* imageName;
    const char* titleKey;
    int frameHeight;
};

// By raw value.
constexpr std::array<SettingsTabDescription, 7> descriptions{{
    {"gear-settings", "main_settings_general_title", 430},
    {"captures-list-settings", "main_settings_menubar_title", 335},
    {"screenshot_settings", "main_settings_screenshots_title", 400},
    {"camera_settings", "main_settings_screencasts_title", 375},
    {"shortcuts_settings", "main_settings_shortcuts_title", 800},
    {"text_settings", "main_settings_textAnnotations_title", 325},
    {"advanced_settings", "main_settings_advanced_title", 150},
}};

const SettingsTabDescription& describe(SettingsTab tab)
{
    // Throws std::out_of_range for a tab cast from a number beyond the table.
    return descriptions.at(static_cast<size_t>(tab));
}

} // namespace

std::optional<SettingsTab> settingsTabFromRawValue(int rawValue)
{
    // With seven rows, 0 to 6 pass, while -1 and 7 give nothing.
    if (rawValue < 0 || rawValue >= static_cast<int>(descriptions.size()))
        return std::nullopt;
    return static_cast<SettingsTab>(rawValue);
}

QPixmap settingsTabIconImage(SettingsTab tab)
{
    return QPixmap(QStringLiteral(":/settings/%1.svg").arg(QLatin1String(describe(tab).imageName)));
}

QString settingsTabTitle(SettingsTab tab)
{
    return Strings::text(QLatin1String(describe(tab).titleKey));
}

int settingsTabFrameHeight(SettingsTab tab)
{
    return describe(tab).frameHeight;
}

} // namespace orvel
