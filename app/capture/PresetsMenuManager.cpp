/*
 * Builds menus of checkable preset items and passes the chosen preset to a callback. Each action
 * carries its preset as typed data, which menu() reads to set the check mark and itemPressed()
 * reads to report the choice.
 */
#include "app/capture/PresetsMenuManager.h"

#include "app/capture/SelectionPresets.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QAction>
#include <QMenu>

namespace orvel {

PresetsMenuManager::PresetsMenuManager(QObject* parent) : QObject(parent) {}

QMenu* PresetsMenuManager::menu(std::span<const SelectionPresetType> presets,
                                std::optional<SelectionPresetType> selected, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Presets"), parent);
    for (QAction* item : makeItems(presets, menu)) {
        // setChecked() emits toggled, not triggered, so marking the selected item doesn't report
        // it as chosen.
        item->setChecked(selected && item->data().value<SelectionPresetType>() == *selected);
        menu->addAction(item);
    }
    return menu;
}

QList<QAction*> PresetsMenuManager::makeItems(std::span<const SelectionPresetType> presets, QObject* parent)
{
    QList<QAction*> items;
    for (const SelectionPresetType preset : presets) {
        auto* item = new QAction(SelectionPresets::title(preset), parent);
        item->setCheckable(true);
        item->setData(QVariant::fromValue(preset));
        connect(item, &QAction::triggered, this, [this, item] { itemPressed(item); });
        items.append(item);
    }
    return items;
}

void PresetsMenuManager::itemPressed(QAction* item)
{
    // value() would turn data of a foreign type into a default preset, so the stored type is
    // compared first.
    if (item->data().metaType() != QMetaType::fromType<SelectionPresetType>()) {
        printLine(QStringLiteral("Incorrect menu item %1. Doesn't contain id").arg(item->text()));
        return;
    }
    if (m_selectedPresetAction)
        m_selectedPresetAction(item->data().value<SelectionPresetType>());
}

} // namespace orvel
