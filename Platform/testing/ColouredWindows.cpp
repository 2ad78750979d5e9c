#include "Platform/testing/ColouredWindows.h"

#include "Platform/testing/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvel::testing {

std::unique_ptr<QWidget> showColouredWindow(const QRect& frame, const QColor& colour)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setGeometry(frame);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The X server paints the window's background a moment after it maps.
    processEventsFor(std::chrono::milliseconds(200));
    return window;
}

bool isFilledWith(const QImage& image, const QColor& colour)
{
    for (const QPoint point : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1),
                               QPoint(image.width() / 2, image.height() / 2)}) {
        if (image.pixelColor(point) != colour)
            return false;
    }
    return true;
}

} // namespace orvel::testing
