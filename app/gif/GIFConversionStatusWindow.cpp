/*
 * Creates a small tool window that stays on top, places it at the top right of a screen's work
 * area and fills it with the status view. Whether a compositing manager runs is checked at
 * construction, which then decides if the window is cut to the rounded shape.
 */
#include "app/gif/GIFConversionStatusWindow.h"

#include "app/controls/SatelliteWindow.h"
#include "app/gif/GIFConversionStatusView.h"

#include "Platform/display/Compositing.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace orvel {

std::unique_ptr<GIFConversionStatusWindow> GIFConversionStatusWindow::make(QScreen* screen, const QRect& trayIcon)
{
    if (!screen)
        return nullptr;
    return std::unique_ptr<GIFConversionStatusWindow>(new GIFConversionStatusWindow(screen, trayIcon));
}

QRect GIFConversionStatusWindow::frameFor(const QRect& workArea, const QRect& trayIcon)
{
    // right() is the last column inside the area, hence the 1: an area from 0 with a width of 1920
    // ends at 1919, and the 200 wide panel starts at 1720.
    QRect frame(QPoint(workArea.right() + 1 - panelSize.width(), workArea.top()), panelSize);
    // An empty icon rectangle intersects nothing and leaves the panel at the top. An icon 24 high
    // at y 0 has its bottom at 23, so the panel moves down to 24.
    if (frame.intersects(trayIcon))
        frame.moveTop(trayIcon.bottom() + 1);
    return frame;
}

GIFConversionStatusWindow::GIFConversionStatusWindow(QScreen* screen, const QRect& trayIcon)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_statusView(new GIFConversionStatusView(this))
{
    setObjectName(QStringLiteral("gifConversionStatusWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setScreen(screen);
    setGeometry(frameFor(screen->availableGeometry(), trayIcon));
    setFixedSize(panelSize);
    // Set once without a layout, as the panel's size is fixed.
    m_statusView->setGeometry(rect());
    // Without a compositing manager the transparent corners would come out black.
    if (!Compositing::isActive())
        WindowShape::cutTo(*this, GIFConversionStatusView::paintedRegion(panelSize));
}

void GIFConversionStatusWindow::mousePressEvent(QMouseEvent* event)
{
    // Movable by its background, as it has no title bar.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

} // namespace orvel
