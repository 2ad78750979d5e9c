#include "app/shell/statusitem/StatusItem.h"

#include "app/shell/RenderedIcon.h"

#include <QApplication>
#include <QMouseEvent>

namespace orvel {

StatusItem::StatusItem(std::shared_ptr<const InputClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_trayIcon.setIcon(renderedTrayIcon());
    m_trayIcon.setToolTip(QStringLiteral("Orvel"));
    m_menu.addAction(tr("&Quit Orvel"), qApp, &QApplication::quit);
    m_trayIcon.setContextMenu(&m_menu);
    // The icon's own window, where a tray embeds it, is Qt's: its presses are
    // seen only on their way through the application.
    qApp->installEventFilter(this);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit clicked(timeOfClick());
    });
    m_trayIcon.show();
}

QRect StatusItem::buttonGeometry() const
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !m_trayIcon.isVisible())
        return {};
    return m_trayIcon.geometry();
}

bool StatusItem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_lastPressMadeAt = m_clock->timeOf(*static_cast<QMouseEvent*>(event));
    return QObject::eventFilter(watched, event);
}

// A tray that embeds the icon hands the program a click as the press of the
// icon's window, which is still down while the click is handled; a tray of
// its own drawing sends a message that tells no time, and the click is timed
// as it is handled.
std::optional<InputTime> StatusItem::timeOfClick() const
{
    if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) && m_lastPressMadeAt)
        return m_lastPressMadeAt;
    return m_clock->now();
}

} // namespace orvel
