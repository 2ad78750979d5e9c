#include "app/onboarding/CardPlacement.h"

#include "app/onboarding/CardWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>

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

namespace {

QPoint keptOnScreen(const QPoint& origin, const QRectF& area)
{
    const QScreen* screen = QGuiApplication::screenAt(area.center().toPoint());
    const QRect frame = screen ? screen->geometry() : mainScreenFrame();
    if (frame.isEmpty())
        return origin;
    return QPoint(std::clamp(origin.x(), frame.left(), std::max(frame.left(), frame.right() + 1 - card.width())),
                  std::clamp(origin.y(), frame.top(), std::max(frame.top(), frame.bottom() + 1 - card.height())));
}

} // namespace

QPoint besideArea(const QRectF& area)
{
    const std::array<QPointF, 4> sides{
        QPointF(area.right(), area.top()),
        QPointF(area.left() - card.width(), area.top()),
        QPointF(area.left(), area.bottom()),
        QPointF(area.left(), area.top() - card.height()),
    };
    for (const QPointF& side : sides) {
        const QPoint origin = keptOnScreen(side.toPoint(), area);
        if (!QRectF(QRect(origin, card)).intersects(area))
            return origin;
    }
    return keptOnScreen(sides.front().toPoint(), area);
}

} // namespace orvel::CardPlacement
