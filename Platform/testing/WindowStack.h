#pragma once

#include <QList>
#include <QtGlobal>

class QWindow;

namespace orvel::testing {

// Gives the application's window the EWMH window type desktop, as a file
// manager that draws desktop icons marks its window. Before the window is shown.
void markAsDesktopWindow(QWindow& window);

// The top-level windows of the test's X server from bottom to top, as the
// server stacks them (the root window's children), once it has handled every
// request the application sent so far.
QList<quint32> stackingOrder();

} // namespace orvel::testing
