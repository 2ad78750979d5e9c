#pragma once

#include <QRectF>
#include <QString>

#include <vector>

namespace orvel {

// A top-level window of another program, as the desktop shows it.
struct DesktopWindow {
    // Ordinary application windows and their dialogs are normal; docks,
    // panels, menus, tooltips and windows kept above the others are raised.
    enum class Level { normal, raised };

    quint32 id = 0;
    // The title, or an empty text.
    QString name;
    // The program's class name (WM_CLASS), or an empty text.
    QString ownerName;
    Level level = Level::normal;
    // Where the window is on screen with its window-manager frame, in Qt's
    // global coordinates: exactly its device pixels, which on a scaled
    // desktop lie between whole points.
    QRectF frame;

    bool operator==(const DesktopWindow&) const = default;
};

// The windows on screen, read anew on every call. Back ends come from the
// PlatformLoader.
class WindowList {
public:
    virtual ~WindowList() = default;

    // The visible windows of the current desktop, front to back: minimised
    // windows, the desktop itself and this program's own windows left out.
    // Main thread (reads the screens to convert the coordinates).
    virtual std::vector<DesktopWindow> onScreenWindows() const = 0;
};

} // namespace orvel
