#include "Platform/testing/ColouredWindows.h"

#include "Platform/testing/EventLoop.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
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
    // The X server paints the window's background a moment after it maps,
    // later still on a busy machine: wait until the screen shows it, read
    // through Qt rather than the grabbers under test. A window that stays
    // covered is handed back after the wait all the same.
    const QPoint centre = frame.center();
    QScreen* screen = window->screen();
    for (int attempt = 0; attempt < 150; ++attempt) {
        const QImage shown = screen->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        if (!shown.isNull() && shown.pixelColor(0, 0) == colour)
            break;
        processEventsFor(std::chrono::milliseconds(20));
    }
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
