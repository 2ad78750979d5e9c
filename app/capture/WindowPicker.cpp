/*
 * Turns the platform's window list into SystemWindow values, leaves out the raised ones, and
 * answers which window lies under a point by taking the first remaining frame that contains it.
 */
#include "app/capture/WindowPicker.h"

#include <algorithm>

namespace orvel {

namespace {

std::optional<QString> textOrNone(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

WindowPicker::WindowPicker(std::shared_ptr<const WindowList> windowList) : m_windowList(std::move(windowList)) {}

SystemWindow WindowPicker::systemWindow(const DesktopWindow& window)
{
    // An empty name becomes no name, and every level but normal becomes layer 1, which
    // onScreenWindows() filters out.
    return {window.frame, textOrNone(window.name), textOrNone(window.ownerName), window.id,
            window.level == DesktopWindow::Level::normal ? 0 : 1};
}

std::vector<SystemWindow> WindowPicker::onScreenWindows() const
{
    std::vector<SystemWindow> windows;
    for (const DesktopWindow& window : m_windowList->onScreenWindows()) {
        SystemWindow system = systemWindow(window);
        if (system.windowLayer == 0)
            windows.push_back(std::move(system));
    }
    return windows;
}

std::optional<SystemWindow> WindowPicker::window(const QPoint& point) const
{
    // Raised windows are already gone here, so a panel covering the point doesn't hide the
    // ordinary window beneath it.
    const std::vector<SystemWindow> windows = onScreenWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const SystemWindow& window) { return window.frame.contains(point); });
    return found == windows.end() ? std::nullopt : std::optional(*found);
}

} // namespace orvel
