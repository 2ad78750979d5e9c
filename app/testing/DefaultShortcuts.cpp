/*
 * Registers the hot-key settings in the shared container, sets shortcuts to their defaults and
 * types one of them. The last registering function joins the two steps, so the settings it resets
 * are the ones it resolved from the container.
 */
#include "app/testing/DefaultShortcuts.h"

#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/hotkeys/ShortcutKey.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/OtherXClient.h"

namespace orvel::testing {

void setDefaultShortcuts(HotKeySettingsService& settings)
{
    for (ShortcutKey shortcut : ShortcutKeys::all())
        settings.setKeyCombo(ShortcutKeys::defaultKeyCombo(shortcut), shortcut);
}

std::shared_ptr<HotKeySettingsService> registerHotKeySettings()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
    return container.resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
}

std::shared_ptr<HotKeySettingsService> registerHotKeySettingsWithDefaultShortcuts()
{
    const auto settings = registerHotKeySettings();
    setDefaultShortcuts(*settings);
    return settings;
}

// The keys are written out here and not taken from defaultKeyCombo(), so a change of that default
// has to be repeated here.
void typeDefaultSelectAreaShortcut(OtherXClient& keyboard)
{
    keyboard.type({"Control_L", "Shift_L"}, "1");
}

} // namespace orvel::testing
