#pragma once

#include "app/shell/hotkeys/HotKeyEvent.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>

namespace orvel {

// A window's own table of shortcuts: a key pressed in the window runs the
// action stored for its combination. The owner fills the table.
class HotKeyEventsManager {
public:
    // Adds the event, replacing the stored event of the same combination.
    void insert(HotKeyEvent event);
    const QList<HotKeyEvent>& hotKeyEvents() const { return m_hotKeyEvents; }

    // Runs the stored action of the pressed combination (not the action the
    // argument carries); an unknown combination is only logged.
    void handle(const HotKeyEvent& event) const;

private:
    static QString dump(const HotKeyEvent& event);

    Injected<LogService> m_logService{QStringLiteral("logService")};
    QList<HotKeyEvent> m_hotKeyEvents;
};

} // namespace orvel
