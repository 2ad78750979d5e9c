#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <chrono>

namespace orvel::testing {

// Input on the test's X server, sent through the XTEST extension: it reaches
// the server as a person's mouse and keyboard would, raw input events
// included.
namespace XInput {

void moveTo(const QPoint& point);
// Moves the pointer as a program does (xdotool, a remote desktop): warped,
// without the raw input events of a device.
void warpTo(const QPoint& point);
void press(int button);
void release(int button);
// Presses the button at one point, moves in a few steps, releases at the other.
void drag(const QPoint& from, const QPoint& to, int button = 1);
void click(const QPoint& at, int button = 1);
// A click as quick as a person's can be: the release reaches the server
// right behind the press, before any program has answered the press.
void tap(const QPoint& at, int button = 1);
// A double click as a person's: both clicks reach the server together, so
// that their presses lie within the double-click interval however busy the
// machine is (two clicks, each waited for, may lie further apart).
void doubleClick(const QPoint& at, int button = 1);
// Types the key named as xdotool names keys ("Escape").
void key(const QString& name);

// Whether another program holds the pointer (as a screenshot tool does while
// the user selects), found by trying to grab it.
bool pointerHeldByAnotherProgram();
// Waits until another program holds the pointer; false when none did in time.
bool waitForPointerGrab(std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace XInput

} // namespace orvel::testing
