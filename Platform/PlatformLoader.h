#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/core/Result.h"
#include "Platform/windows/InputOnlyWindow.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace orvel {

class DesktopLayer;
class DevicePipeline;
struct DevicePipelineError;
struct DevicePipelineSettings;
class GlobalKeyGrabber;
class KeyboardFocus;
class KeyboardGrabber;
class GlobalMouseMonitor;
class InputClock;
class PointerGrabber;
class ScreenFrameSource;
class ScreenGrabber;
class ScreenSettling;
class WindowInputShape;
class WindowList;

// The parts of the desktop whose back end depends on the display server. A new
// facility joins with its interface, its back ends, a value here and a create
// function in the loader.
enum class PlatformFacility {
    screenGrab,
    pointerInput,
    windowList,
    globalKeys,
    desktopLayer,
    inputShape,
};

// The families of back ends. A null back end stands in where the display
// server offers a facility no way in: it can do nothing, and every request
// fails as the facility's "unsupported display".
enum class PlatformBackend {
    null,
    x11,
};

QString toString(PlatformBackend backend);

// Where the application's windows are, as Qt's platform plugin says.
enum class DisplayServer {
    // An X server, Xwayland included.
    x11,
    // Anything else: a Wayland compositor, or no display at all.
    other,
};

// Chooses the back end of each facility, and makes them. Everything outside
// Platform/ gets its back ends here, and asks capabilities() what the desktop
// allows instead of testing the display server itself.
class PlatformLoader {
public:
    static constexpr std::array allFacilities{
        PlatformFacility::screenGrab,
        PlatformFacility::pointerInput,
        PlatformFacility::windowList,
        PlatformFacility::globalKeys,
        PlatformFacility::desktopLayer,
        PlatformFacility::inputShape,
    };

    // Overrides the choice, for tests: "null" gives every facility its null
    // back end (a program that runs where the desktop offers nothing);
    // "x11" the X11 ones for the server that $DISPLAY names, also when Qt
    // shows its windows elsewhere (the offscreen platform plugin). Global key
    // grabs, the desktop layer and the input shape stay null then: they work on Qt's own X connection, where the key events
    // arrive and the windows are made.
    static constexpr const char* overrideVariable = "ORVEL_PLATFORM_BACKEND";

    // The loader of this process: for the display server Qt's platform plugin
    // runs on, overridden by the environment. Made on the first call, which
    // must come after the QGuiApplication.
    static const PlatformLoader& forApplication();

    // The override is the text of overrideVariable; an empty text or one that
    // names no back end (which is reported as a warning) overrides nothing.
    // A display server of x11 means that Qt runs on one: the X11 key grabber
    // and desktop layer take Qt's X connection.
    PlatformLoader(DisplayServer server, const QString& override);

    PlatformBackend backend(PlatformFacility facility) const;
    PlatformCapabilities capabilities(PlatformFacility facility) const;
    // What all facilities together can do.
    PlatformCapabilities capabilities() const;

    std::unique_ptr<ScreenGrabber> createScreenGrabber() const;
    // Of the screen-grab facility too: a recording reads the screen as a
    // stream of grabs. nativeRect in device pixels; displayName as $DISPLAY
    // spells it, empty for the application's.
    std::unique_ptr<ScreenFrameSource> createScreenFrameSource(const QRect& nativeRect,
                                                               const QByteArray& displayName = {}) const;
    // Of the screen-grab facility too: when a grab shows the screen without
    // the windows the application just took away. It asks on Qt's own
    // connection, so a loader overridden to X11 under another platform plugin
    // makes the null one.
    std::unique_ptr<ScreenSettling> createScreenSettling() const;
    // The pipeline that records through FFmpeg's devices; FFmpeg comes with
    // the media module. Off X11 it fails as an unsupported display.
    Result<std::unique_ptr<DevicePipeline>, DevicePipelineError> openDevicePipeline(
        const DevicePipelineSettings& settings) const;
    std::unique_ptr<GlobalMouseMonitor> createMouseMonitor() const;
    // Of the pointer-input facility too: where the mouse can be watched, it
    // can be taken.
    std::unique_ptr<PointerGrabber> createPointerGrabber() const;
    // Of the pointer-input facility too: the clock the display server stamps
    // input with. It reads the time of Qt's own events, so a loader
    // overridden to X11 under another platform plugin makes the null one.
    std::unique_ptr<InputClock> createInputClock() const;
    std::unique_ptr<WindowList> createWindowList() const;
    std::unique_ptr<GlobalKeyGrabber> createKeyGrabber() const;
    // Of the global-keys facility too: where chords can be grabbed on the
    // whole desktop, so can the whole keyboard.
    std::unique_ptr<KeyboardGrabber> createKeyboardGrabber() const;
    // Of the global-keys facility too: where the keyboard can be held, it
    // can be handed back to the window that had it.
    std::unique_ptr<KeyboardFocus> createKeyboardFocus() const;
    std::unique_ptr<DesktopLayer> createDesktopLayer() const;
    std::unique_ptr<WindowInputShape> createWindowInputShape() const;
    // Of the input-shape facility too: where a window's input can be shaped,
    // a window can take the input alone. The handler hears its mouse events.
    std::unique_ptr<InputOnlyWindow> createInputOnlyWindow(InputOnlyWindow::MouseHandler handler) const;

private:
    DisplayServer m_server;
    std::optional<PlatformBackend> m_override;
};

} // namespace orvel
