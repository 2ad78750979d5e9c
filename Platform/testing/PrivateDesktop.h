#pragma once

#include "Platform/testing/PrivateSessionBus.h"

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace orvel::testing {

// What a private desktop runs besides its X server.
struct PrivateDesktopOptions {
    QSize screenSize{1280, 800};
    // openbox: focus, stacking and the window lists as on a user's desktop.
    bool windowManager = true;
    // trayer, at the top right: the system tray. Docks under the window manager only.
    bool tray = false;
};

// A desktop of the test's own: an X server on a display nobody else uses,
// with a window manager and a tray when asked for, a runtime folder and a
// session bus of its own. Programs started on it see that display, folder and
// bus, and the test's home; tests that run there cannot disturb the shared
// test display, nor be disturbed by it.
class PrivateDesktop {
public:
    using Options = PrivateDesktopOptions;

    explicit PrivateDesktop(const Options& options = {});
    ~PrivateDesktop();

    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isRunning() const { return m_running; }
    QString runtimeFolder() const { return m_runtimeFolder.path(); }
    const QProcessEnvironment& environment() const { return m_environment; }

    // Starts a program on the desktop that ends with the desktop.
    void start(const QString& program, const QStringList& arguments);
    // Runs a program on the desktop to its end; its standard output.
    QString run(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The ids of the windows on screen whose name matches the pattern (a
    // regular expression, as xdotool takes it).
    QStringList visibleWindows(const QString& namePattern) const;
    // Where the window lies on the screen, its frame left out.
    std::optional<QRect> windowFrame(const QString& windowId) const;
    // The middle of a program's tray icon, in screen coordinates; the program
    // is named by its windows' instance name (a Qt program's file name).
    std::optional<QPoint> trayIconCenter(const QString& instanceName) const;
    bool trayHoldsIconOf(const QString& instanceName) const { return trayIconCenter(instanceName).has_value(); }

private:
    bool startServer(const Options& options);
    bool waitUntilOutputHolds(const QString& program, const QStringList& arguments, const QString& text) const;

    PrivateSessionBus m_bus;
    QTemporaryDir m_runtimeFolder;
    QProcessEnvironment m_environment;
    // The X server first; the others end before it.
    std::vector<std::unique_ptr<QProcess>> m_programs;
    bool m_running = false;
};

} // namespace orvel::testing
