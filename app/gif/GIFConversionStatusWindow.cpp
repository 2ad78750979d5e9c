#include "app/gif/GIFConversionStatusWindow.h"

#include "app/controls/SatelliteWindow.h"
#include "app/gif/GIFConversionStatusView.h"

#include "Platform/display/Compositing.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace orvel {

std::unique_ptr<GIFConversionStatusWindow> GIFConversionStatusWindow::make(QScreen* screen)
{
    if (!screen)
        return nullptr;
    return std::unique_ptr<GIFConversionStatusWindow>(new GIFConversionStatusWindow(screen));
}

GIFConversionStatusWindow::GIFConversionStatusWindow(QScreen* screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_statusView(new GIFConversionStatusView(this))
{
    setObjectName(QStringLiteral("gifConversionStatusWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setScreen(screen);
    // The screen's corner within what the desktop leaves to windows: the
    // panel that holds the tray icon stays uncovered.
    const QRect workArea = screen->availableGeometry();
    setGeometry(QRect(QPoint(workArea.right() + 1 - panelSize.width(), workArea.top()), panelSize));
    setFixedSize(panelSize);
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
