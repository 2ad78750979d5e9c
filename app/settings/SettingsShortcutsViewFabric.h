#pragma once

#include <QToolButton>

#include <functional>

namespace orvel {

class SettingsShortcutButton;

// The buttons of a shortcut row, each running the action when clicked in the
// context's lifetime.
namespace SettingsShortcutsViewFabric {

// The combination field, 150 × 25.
SettingsShortcutButton* makeShortcutButton(QObject* context, std::function<void()> action);
// The small image buttons beside it, 20 × 20: remove the combination and
// restore its default.
QToolButton* makeRemoveButton(QObject* context, std::function<void()> action);
QToolButton* makeRestoreButton(QObject* context, std::function<void()> action);
QToolButton* makeImageButton(const QIcon& image, QObject* context, std::function<void()> action);

} // namespace SettingsShortcutsViewFabric

} // namespace orvel
