#include "app/gif/GIFConversionStatusWindow.h"

#include "app/gif/GIFConversionStatusView.h"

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
    const QRect screenFrame = screen->geometry();
    setGeometry(QRect(QPoint(screenFrame.right() + 1 - panelSize.width(), screenFrame.top()), panelSize));
    setFixedSize(panelSize);
    m_statusView->setGeometry(rect());
}

void GIFConversionStatusWindow::mousePressEvent(QMouseEvent* event)
{
    // Movable by its background, as it has no title bar.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

} // namespace orvel
