#include "app/shell/statusitem/StatusItem.h"

#include "app/shell/RenderedIcon.h"

#include <QApplication>

namespace orvel {

StatusItem::StatusItem(QObject* parent) : QObject(parent)
{
    m_trayIcon.setIcon(renderedTrayIcon());
    m_trayIcon.setToolTip(QStringLiteral("Orvel"));
    m_menu.addAction(tr("&Quit Orvel"), qApp, &QApplication::quit);
    m_trayIcon.setContextMenu(&m_menu);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit clicked();
    });
    m_trayIcon.show();
}

QRect StatusItem::buttonGeometry() const
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !m_trayIcon.isVisible())
        return {};
    return m_trayIcon.geometry();
}

} // namespace orvel
