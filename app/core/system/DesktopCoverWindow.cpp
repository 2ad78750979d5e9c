#include "app/core/system/DesktopCoverWindow.h"

#include "app/core/system/X11DesktopLayer.h"

#include <QPainter>
#include <QScreen>

namespace orvel {

DesktopCoverWindow::DesktopCoverWindow(QScreen* screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                           | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setScreen(screen);
    setGeometry(screen->geometry());
}

void DesktopCoverWindow::present(std::optional<quint32> desktopWindow)
{
    winId(); // the native window must exist before its properties are set
    X11DesktopLayer::makeSticky(this);
    show();
    if (desktopWindow)
        X11DesktopLayer::stackAbove(this, *desktopWindow);
    else
        lower();
}

void DesktopCoverWindow::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void DesktopCoverWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), plainColor);
    else
        painter.drawImage(rect(), m_picture);
}

} // namespace orvel
