#pragma once

#include <QPoint>
#include <QStringList>

#include <chrono>

namespace orvel::tests {

// Input on the test session's X server, typed by xdotool through XTest: it
// reaches the server as if a person had used the mouse and keyboard.
namespace XInput {

// Runs xdotool with the arguments and waits for it.
void xdotool(const QStringList& arguments);
void moveTo(const QPoint& point);
// Presses the button at one point, moves in a few steps, releases at the other.
void drag(const QPoint& from, const QPoint& to, int button = 1);
void click(const QPoint& at, int button = 1);
void key(const QString& name);

// Whether another program holds the pointer (as a screenshot tool does while
// the user selects), found by trying to grab it.
bool pointerHeldByAnotherProgram();
// Waits until another program holds the pointer; false when none did in time.
bool waitForPointerGrab(std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace XInput

} // namespace orvel::tests
