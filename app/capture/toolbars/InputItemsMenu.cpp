/*
 * Fills a device menu, marks the chosen device and forwards a choice to the settings delegate.
 * makeItem() stores the action in the entry's data, and both updateCheckmarks() and
 * menuItemSelected() read it back from there. Entries reach the menu through setDeviceItems()
 * followed by reloadItems(); updateCheckmarks() sees only entries already added, so it comes after
 * them.
 */
#include "app/capture/toolbars/InputItemsMenu.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "Platform/dispatch/MainQueue.h"

#include <QWidgetAction>

namespace orvel {

InputItemsMenu::InputItemsMenu(const QString& title, CaptureDeviceType captureDeviceType, QWidget* parent)
    : QMenu(title, parent)
    , m_captureDeviceType(captureDeviceType)
{
}

void InputItemsMenu::reloadItems()
{
    // QMenu::clear() would delete the device entries too.
    for (QAction* item : actions()) {
        removeAction(item);
        // Old headers and replaced entries that belong to this menu are deleted from the event
        // loop, so one still delivering its signal is not destroyed under it. Current device
        // entries are kept and added again below.
        if (!m_deviceItems.contains(item) && item->parent() == this)
            item->deleteLater();
    }
    QWidget::addAction(itemForTitle(title(), this));
    for (QAction* item : std::as_const(m_deviceItems)) {
        item->setParent(this);
        QWidget::addAction(item);
    }
}

void InputItemsMenu::updateCheckmarks()
{
    for (QAction* item : actions()) {
        const std::optional<CaptureSettingsAction> action = representedAction(*item);
        const auto* input = action ? action->as<CaptureSettingsAction::SelectInput>() : nullptr;
        // The header and entries for the other device type are left as they are.
        if (!input || input->type != m_captureDeviceType)
            continue;
        item->setCheckable(true);
        item->setChecked(input->device == m_selectedDevice);
    }
}

std::optional<CaptureSettingsAction> InputItemsMenu::representedAction(const QAction& item)
{
    if (!item.data().canConvert<CaptureSettingsAction>())
        return std::nullopt;
    return item.data().value<CaptureSettingsAction>();
}

QAction* InputItemsMenu::makeItem(const CaptureSettingsAction& action)
{
    // The menu is only the parent here; the entry is not shown until reloadItems() adds it.
    auto* item = new QAction(action.title(), this);
    item->setData(QVariant::fromValue(action));
    connect(item, &QAction::triggered, this, [this, item] { menuItemSelected(item); });
    return item;
}

void InputItemsMenu::menuItemSelected(QAction* item)
{
    // A null item or one without a stored action ends here without reaching the delegate.
    const std::optional<CaptureSettingsAction> action = item ? representedAction(*item) : std::nullopt;
    if (!action)
        return;
    assertMainThread("InputItemsMenu::menuItemSelected");
    if (ScreenCaptureSettingsMenuDelegate* delegate = settingsDelegate())
        delegate->performCaptureSettingsAction(*action);
}

} // namespace orvel
