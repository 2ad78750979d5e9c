#include "app/onboarding/CardPlacement.h"

#include "app/onboarding/CardWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace orvel::CardPlacement {

namespace {

constexpr int stepCardTopDistance = 91;
constexpr QSize card = CardWindow::size;

} // namespace

QRect mainScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QPoint centred(const QRect& screen)
{
    return QPoint(screen.x() + screen.width() / 2 - card.width() / 2,
                  screen.y() + screen.height() / 2 - card.height() / 2);
}

QPoint belowTop(const QRect& screen)
{
    return QPoint(centred(screen).x(), screen.y() + stepCardTopDistance);
}

QPoint besideArea(const QRectF& area)
{
    return QPointF(area.right(), area.top()).toPoint();
}

QPoint atAreaCorner(const QRectF& area)
{
    return area.topLeft().toPoint();
}

QPoint keptOnScreen(const QPoint& origin, const QRectF& area)
{
    const QScreen* screen = QGuiApplication::screenAt(area.center().toPoint());
    const QRect frame = screen ? screen->geometry() : mainScreenFrame();
    if (frame.isEmpty())
        return origin;
    return QPoint(std::clamp(origin.x(), frame.left(), std::max(frame.left(), frame.right() + 1 - card.width())),
                  std::clamp(origin.y(), frame.top(), std::max(frame.top(), frame.bottom() + 1 - card.height())));
}

} // namespace orvel::CardPlacement
