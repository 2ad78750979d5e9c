#pragma once

#include "app/capture/CaptureSettingsAction.h"
#include "app/capture/ScreenCaptureSettingsMenuDelegate.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QList>
#include <QMenu>

#include <optional>

namespace orvel {

// The menu of the cameras or microphones to choose from: a header with the
// menu's title, then the device entries, each representing a selectInput
// CaptureSettingsAction (QAction::data). The entry of the selected device (or
// of "no device" when none is selected) carries the check mark. Choosing an
// entry hands its action to the settings delegate, held weakly.
class InputItemsMenu final : public QMenu {
    Q_OBJECT

public:
    InputItemsMenu(const QString& title, CaptureDeviceType captureDeviceType, QWidget* parent = nullptr);

    CaptureDeviceType captureDeviceType() const { return m_captureDeviceType; }

    template<class Delegate>
    void setSettingsDelegate(Delegate* delegate) { m_settingsDelegate.set(delegate); }
    void setSettingsDelegate(const WeakDelegate<ScreenCaptureSettingsMenuDelegate>& delegate)
    {
        m_settingsDelegate = delegate;
    }
    ScreenCaptureSettingsMenuDelegate* settingsDelegate() const { return m_settingsDelegate.get(); }

    // The entries made for the devices; reloadItems() puts them in the menu,
    // which then owns them.
    const QList<QAction*>& deviceItems() const { return m_deviceItems; }
    void setDeviceItems(const QList<QAction*>& items) { m_deviceItems = items; }

    const std::optional<CaptureDevice>& selectedDevice() const { return m_selectedDevice; }
    void setSelectedDevice(const std::optional<CaptureDevice>& device) { m_selectedDevice = device; }

    // The header, then the device entries.
    void reloadItems();
    void updateCheckmarks();

    // The action an entry represents, when it represents one.
    static std::optional<CaptureSettingsAction> representedAction(const QAction& item);
    // An entry of the menu for the action, triggering menuItemSelected().
    QAction* makeItem(const CaptureSettingsAction& action);

    void menuItemSelected(QAction* item);

private:
    const CaptureDeviceType m_captureDeviceType;
    WeakDelegate<ScreenCaptureSettingsMenuDelegate> m_settingsDelegate;
    QList<QAction*> m_deviceItems;
    std::optional<CaptureDevice> m_selectedDevice;
};

} // namespace orvel
