#pragma once

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/NearColours.h"
#include "Platform/testing/WindowStack.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace orvel::testing {

// A top-level window for the controls under test, shown on the X server so
// that input reaches it the way a user's does: through the window, to the
// widget under the pointer.
class HostWindow : public QWidget {
public:
    explicit HostWindow(QSize size = QSize(400, 300))
    {
        resize(size);
    }

    // Shows the window with the real pointer off it: an earlier test may have
    // left the pointer where the window appears, and hovering changes colours.
    // Waits until the server has the window where Qt places it, so that the
    // pointer sent off it is off it.
    void showAndWait()
    {
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        ASSERT_TRUE(waitUntilPlaced(*windowHandle())) << "the window was not placed";
        hoverAway();
    }

    QWindow* handle() const { return windowHandle(); }

    // The colour painted at a point of the window.
    QColor pixel(QPoint windowPoint) { return grab().toImage().pixelColor(windowPoint); }

    // Moves the real pointer over a point of the window and waits until the
    // X server has told the widget there that the pointer is over it.
    void hover(QPoint at)
    {
        QWidget* target = childAt(at);
        if (!target)
            target = this;
        // Other tests' windows may share the X server; this one goes on top.
        raise();
        EXPECT_TRUE(sendPointerTo(mapToGlobal(at), [target] { return target->underMouse(); }))
            << "the pointer did not arrive";
    }

    // Moves the real pointer off the window.
    void hoverAway()
    {
        EXPECT_TRUE(sendPointerTo(mapToGlobal(QPoint(width() + 50, height() + 50)), [this] { return !underMouse(); }))
            << "the pointer did not leave";
    }

    void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, {}, at); }
    void move(QPoint to) { QTest::mouseMove(handle(), to); }
    void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); }
    void click(QPoint at) { QTest::mouseClick(handle(), Qt::LeftButton, {}, at); }

private:
    // Moves the real pointer and waits until the server has it there and the
    // widgets have heard of it. Whether a widget is under the pointer alone
    // can hold before the move (a window the pointer never entered is not
    // under it), and the crossings the move causes would then reach the
    // widgets in the middle of the test.
    static bool sendPointerTo(QPoint screenPoint, const std::function<bool()>& heard)
    {
        QCursor::setPos(screenPoint);
        if (!processEventsUntil([&] { return QCursor::pos() == screenPoint; }))
            return false;
        // The server sent the crossings before its answer about the pointer.
        QCoreApplication::processEvents();
        return processEventsUntil(heard);
    }
};

// A widget that counts the presses that reach it.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

inline QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, QColor(20, 20, 20));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(20, 20, 20));
    palette.setColor(QPalette::Button, QColor(240, 240, 240));
    palette.setColor(QPalette::ButtonText, QColor(20, 20, 20));
    return palette;
}

inline QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 42));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(28, 28, 30));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(58, 58, 60));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return palette;
}

} // namespace orvel::testing

inline std::ostream& operator<<(std::ostream& stream, const QColor& color)
{
    return stream << "rgba(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ")";
}
