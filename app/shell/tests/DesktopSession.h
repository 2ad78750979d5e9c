#pragma once

#include "Platform/testing/PrivateSessionBus.h"

#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace orvel::tests {

// A desktop of the test's own: an X server on a display nobody else uses, with
// a window manager (openbox) and a tray (trayer) when asked for, a runtime
// folder and a session bus of its own. Programs started in it see that
// display, folder and bus, and the test's home.
class DesktopSession {
public:
    enum class Parts { serverOnly, withTray };

    explicit DesktopSession(Parts parts = Parts::withTray);
    ~DesktopSession();

    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool isRunning() const { return m_running; }
    const QString& display() const { return m_display; }
    QString runtimeFolder() const { return m_runtimeFolder.path(); }
    QProcessEnvironment environment() const { return m_environment; }

    // Runs a program of the session to its end and gives its standard output.
    QString run(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The ids of the windows of the given name that are on screen now.
    QStringList visibleWindows(const QString& namePattern) const;
    // Whether the tray holds Orvel's icon (an embedded window) now.
    bool trayHoldsAnIcon() const { return trayIconCenter().has_value(); }
    // The middle of Orvel's icon in the tray, in screen coordinates.
    std::optional<QPoint> trayIconCenter() const;

private:
    std::unique_ptr<QProcess> startHelper(const QString& program, const QStringList& arguments);

    testing::PrivateSessionBus m_bus;
    QTemporaryDir m_runtimeFolder;
    QString m_display;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
    bool m_running = false;
};

} // namespace orvel::tests
