#pragma once

#include "Platform/input/InputClock.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

namespace orvel {

// The application's icon in the desktop's tray. A click asks for the popover;
// the icon's own menu offers quitting. Main thread.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // The clock tells when each click was made.
    explicit StatusItem(std::shared_ptr<const InputClock> clock, QObject* parent = nullptr);

    QSystemTrayIcon& trayIcon() { return m_trayIcon; }

    // Where the tray shows the icon, in global coordinates; empty while no
    // tray shows it or the tray does not tell.
    QRect buttonGeometry() const;
    // The icon's width in the tray; 0 without a tray.
    int length() const { return buttonGeometry().width(); }

signals:
    // madeAt: when the user clicked, by the clock; nothing when it cannot be
    // told.
    void clicked(std::optional<InputTime> madeAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<InputTime> timeOfClick() const;

    std::shared_ptr<const InputClock> m_clock;
    QSystemTrayIcon m_trayIcon;
    QMenu m_menu;
    std::optional<InputTime> m_lastPressMadeAt;
};

} // namespace orvel
