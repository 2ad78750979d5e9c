#pragma once

#include "Platform/core/Result.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <chrono>

namespace orvel {

// A mouse event anywhere on the desktop, also over other programs' windows.
struct GlobalMouseEvent {
    enum class Type {
        leftMouseDown,
        leftMouseUp,
        rightMouseDown,
        rightMouseUp,
        mouseMoved,
        leftMouseDragged,
        rightMouseDragged,
    };

    Type type = Type::mouseMoved;
    // Where the pointer is, in Qt's global coordinates.
    QPoint position;
    // The same place in the display server's device pixels, the coordinates
    // of other programs such as screenshot tools.
    QPoint nativePosition;
    // The display server's clock: only differences between events mean something.
    std::chrono::milliseconds timestamp{0};

    bool operator==(const GlobalMouseEvent&) const = default;
};

struct GlobalMouseMonitorError {
    enum class Kind {
        unsupportedDisplay,
        noInputExtension,
        selectionRefused,
    };

    Kind kind = Kind::unsupportedDisplay;

    QString description() const;

    bool operator==(const GlobalMouseMonitorError&) const = default;
};

// Watches the mouse on the whole desktop without taking anything from other
// programs: their windows keep receiving every click, also while one of them
// holds the pointer (a screenshot tool's crosshair). Only the middle and the
// wheel buttons are left out. Started, stopped and reporting on the main
// thread. Back ends come from the PlatformLoader.
class GlobalMouseMonitor : public QObject {
    Q_OBJECT

public:
    enum class Events {
        buttons,
        buttonsAndMotion,
    };

    ~GlobalMouseMonitor() override = default;

    // Stops an earlier start first. Nothing is reported after a failed start.
    virtual Result<void, GlobalMouseMonitorError> start(Events events) = 0;
    // No event is reported after this returns, also none already on its way.
    virtual void stop() = 0;
    virtual bool isListening() const = 0;

signals:
    void mouseEvent(const orvel::GlobalMouseEvent& event);

protected:
    using QObject::QObject;
};

} // namespace orvel
