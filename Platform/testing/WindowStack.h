#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QtGlobal>

#include <chrono>
#include <optional>

class QWindow;

namespace orvel::testing {

// Gives the application's window the EWMH window type desktop, as a file
// manager that draws desktop icons marks its window. Before the window is shown.
void markAsDesktopWindow(QWindow& window);

// The top-level windows of the test's X server from bottom to top, as the
// server stacks them (the root window's children), once it has handled every
// request the application sent so far.
QList<quint32> stackingOrder();

// Where the X server shows the window now, as it stands once it has handled
// every request the application sent so far; none while it is not viewable.
std::optional<QRect> viewableFrameOf(quint32 window);

// Where the X server shows the viewable window of the class now: WM_CLASS's
// instance and class names, such as "panel" and "trayer" for the tray's panel
// of a private desktop. None while no such window shows.
std::optional<QRect> frameOfWindowOfClass(const QByteArray& instanceName, const QByteArray& className);

// Waits until the X server shows the window mapped at the place and size Qt
// gives it. Exposed is not enough: a window manager may still move it, or a
// move may still be on its way, and input sent to a point of the window
// meanwhile lands beside it. False when the window was not placed in time.
bool waitUntilPlaced(const QWindow& window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits until the window manager has handled every request the application
// sent it so far (raises, levels, activations): it answers a request of its
// own, sent last, which it reads after them. False without an answer in time,
// as without a window manager that answers it.
bool waitForWindowManager(std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace orvel::testing
