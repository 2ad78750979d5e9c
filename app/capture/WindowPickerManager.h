#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// A window found on screen.
struct SystemWindow {
    QRect frame;
    QString title;
};

// Lets people pick a window on screen by pointing at it: the window under the
// pointer is highlighted, and a left click picks it; Escape ends the picking.
// Main thread.
//
// Until the picker lands, starting only logs that it is not available yet and
// the picker keeps not listening.
class WindowPickerManager {
public:
    enum class ListeningState { listening, notListening };
    using PickCompletion = std::function<void(std::optional<SystemWindow>)>;

    WindowPickerManager() = default;
    virtual ~WindowPickerManager() = default;

    WindowPickerManager(const WindowPickerManager&) = delete;
    WindowPickerManager& operator=(const WindowPickerManager&) = delete;

    virtual ListeningState listeningState() const { return ListeningState::notListening; }

    // Stops any earlier picking, then follows the pointer until a window is
    // picked (or none) and reports it to the completion.
    virtual void startListening(PickCompletion completion);
    virtual void stopListening() {}

private:
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
