#pragma once

#include "app/core/system/DockService.h"

#include "Platform/container/ServiceContainer.h"

#include <QRect>
#include <QSize>

#include <optional>

class QScreen;
class QWidget;

namespace orvel {

// The common way of showing the application's ordinary windows (settings,
// editors, previews): each gets a taskbar entry and comes to the front even
// while another program is active. Main thread.
class MiniaturizableWindowController {
public:
    enum class WindowLevel { normal, floating };

    virtual ~MiniaturizableWindowController() = default;

    virtual QWidget* window() = 0;

    // Shows the window at the frame, or centred on the screen under the
    // pointer without one.
    void showWindow(WindowLevel level, const std::optional<QRect>& frame);
    // The same, centred on the screen given when there is no frame.
    void showWindow(WindowLevel level, const std::optional<QRect>& frame, QScreen* screen);

protected:
    DockService& dockService() { return *m_dockService; }
    // The size the window is centred by when no frame is given: its own. A
    // window whose height changes while it is open centres its tallest.
    virtual QSize sizeToCentre();

private:
    LazyInjected<DockService> m_dockService{QStringLiteral("dockService")};
};

} // namespace orvel
