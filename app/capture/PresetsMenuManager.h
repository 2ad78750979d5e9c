#pragma once

#include "app/core/settings/SettingsTypes.h"

#include <QObject>

#include <functional>
#include <optional>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace orvel {

// Builds the menu of selection presets and reports the chosen one.
class PresetsMenuManager : public QObject {
    Q_OBJECT

public:
    using SelectedPresetAction = std::function<void(SelectionPresetType)>;

    explicit PresetsMenuManager(QObject* parent = nullptr);

    // Called with the preset of each chosen item; none does nothing.
    void setSelectedPresetAction(SelectedPresetAction action) { m_selectedPresetAction = std::move(action); }

    // A new menu titled "Presets" with one item per preset, in order, the
    // selected one checked (none checked without a selection).
    QMenu* menu(std::span<const SelectionPresetType> presets, std::optional<SelectionPresetType> selected,
                QWidget* parent = nullptr);
    // One item per preset, titled by it and carrying it.
    QList<QAction*> makeItems(std::span<const SelectionPresetType> presets, QObject* parent);

    // What choosing an item does: reports its preset, or names an item that
    // carries none.
    void itemPressed(QAction* item);

private:
    SelectedPresetAction m_selectedPresetAction;
};

} // namespace orvel
