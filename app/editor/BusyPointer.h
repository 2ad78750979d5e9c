#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace orvel {

// Shows the busy pointer over Orvel's windows while it lives, for work that
// holds the main thread long enough to be noticed. Main thread.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace orvel
