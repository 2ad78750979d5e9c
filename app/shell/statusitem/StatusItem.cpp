#include "app/shell/statusitem/StatusItem.h"

#include <QApplication>
#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

namespace orvel {
namespace {

// The icon's pictures at the tray's usual sizes, rendered during the build.
// Read as PNG without guessing: a reader that may guess loads every image
// plugin to ask it, even when told the format.
QIcon renderedTrayIcon()
{
    QIcon icon;
    for (QDirIterator pictures(QStringLiteral(":/icons/tray")); pictures.hasNext();) {
        QImageReader reader(pictures.next(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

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
