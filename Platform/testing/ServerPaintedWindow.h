#pragma once

#include <QColor>
#include <QRect>

#include <memory>

namespace orvel::testing {

// A window of another X client whose picture the server paints itself from
// a background pixmap, left half of one colour and right half of the other:
// wherever it is uncovered, it shows again at once, with no program to wait
// for. Shown above the windows so far, without a window manager; gone with
// the object.
class ServerPaintedWindow {
public:
    ServerPaintedWindow(const QRect& frame, const QColor& left, const QColor& right);
    ~ServerPaintedWindow();

    ServerPaintedWindow(const ServerPaintedWindow&) = delete;
    ServerPaintedWindow& operator=(const ServerPaintedWindow&) = delete;

    bool isShown() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace orvel::testing
