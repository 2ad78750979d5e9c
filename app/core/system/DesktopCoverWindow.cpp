/*
 * Covers one screen with a picture or a plain colour, as a window that sits at the bottom of the
 * stack. present() maps and places it, while setPicture() may come before or after, since it only
 * stores the image and schedules a repaint.
 */
#include "app/core/system/DesktopCoverWindow.h"

#include "Platform/windows/DesktopLayer.h"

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
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle in both
    // branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setScreen(screen);
    setGeometry(screen->geometry());
}

void DesktopCoverWindow::present(DesktopLayer& layer, std::optional<quint32> desktopWindow)
{
    winId(); // the native window must exist before its properties are set
    layer.makeSticky(*windowHandle());
    show();
    if (desktopWindow)
        layer.stackAbove(*windowHandle(), *desktopWindow);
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
    // The picture is stretched to the window, whatever its proportions.
    if (m_picture.isNull())
        painter.fillRect(rect(), plainColor);
    else
        painter.drawImage(rect(), m_picture);
}

} // namespace orvel
