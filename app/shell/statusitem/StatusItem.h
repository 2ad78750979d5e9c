#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace orvel {

// The application's icon in the desktop's tray. A click asks for the popover;
// the icon's own menu offers quitting. Main thread.
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(QObject* parent = nullptr);

    QSystemTrayIcon& trayIcon() { return m_trayIcon; }

    // Where the tray shows the icon, in global coordinates; empty while no
    // tray shows it or the tray does not tell.
    QRect buttonGeometry() const;
    // The icon's width in the tray; 0 without a tray.
    int length() const { return buttonGeometry().width(); }

signals:
    void clicked();

private:
    QSystemTrayIcon m_trayIcon;
    QMenu m_menu;
};

} // namespace orvel
