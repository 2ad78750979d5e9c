#pragma once

#include "Platform/PlatformLoader.h"
#include "Platform/windows/WindowList.h"

#include <QPoint>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// A window of another program on screen.
struct SystemWindow {
    // With the window manager's frame, in Qt's global coordinates, exactly
    // its device pixels (fractions kept on a scaled desktop).
    QRectF frame;
    std::optional<QString> windowName = std::nullopt;
    std::optional<QString> windowOwnerName = std::nullopt;
    quint32 windowNumber = 0;
    // 0 for ordinary application windows; raised windows (docks, panels,
    // menus, windows kept above the others) have 1.
    int windowLayer = 0;

    bool operator==(const SystemWindow&) const = default;
};

// Finds the front-most ordinary window under a point. The list is read anew
// on every call. Main thread.
class WindowPicker {
public:
    explicit WindowPicker(std::shared_ptr<const WindowList> windowList = PlatformLoader::forApplication().createWindowList());

    // The windows of layer 0 on screen, front to back.
    std::vector<SystemWindow> onScreenWindows() const;
    // The first of them whose frame holds the point.
    std::optional<SystemWindow> window(const QPoint& point) const;

    static SystemWindow systemWindow(const DesktopWindow& window);

private:
    std::shared_ptr<const WindowList> m_windowList;
};

} // namespace orvel
