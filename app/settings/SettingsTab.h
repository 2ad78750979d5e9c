#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

namespace orvel {

// The tabs of the settings window, in the order of its tab bar. The raw value
// is the tag of the tab's item.
enum class SettingsTab : int {
    general = 0,
    menuBar = 1,
    screenshots = 2,
    screencasts = 3,
    shortcuts = 4,
    text = 5,
    advanced = 6,
};

// The tab of the raw value; nothing for a value that names no tab.
std::optional<SettingsTab> settingsTabFromRawValue(int rawValue);

QPixmap settingsTabIconImage(SettingsTab tab);
QString settingsTabTitle(SettingsTab tab);
// The height of the whole window, title bar included, while the tab shows.
int settingsTabFrameHeight(SettingsTab tab);

} // namespace orvel
