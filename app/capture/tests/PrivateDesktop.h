#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvel::tests {

// An X server of the test's own with a window manager (openbox), for tests
// that must not disturb the shared test display or that need a window
// manager's lists. Programs started in it see only it.
class PrivateDesktop {
public:
    explicit PrivateDesktop(const QSize& screenSize);
    ~PrivateDesktop();

    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isRunning() const { return m_running; }
    QProcessEnvironment environment() const { return m_environment; }
    // Starts a program on the desktop; it ends with the desktop.
    void start(const QString& program, const QStringList& arguments);
    // Runs a program on the desktop to its end; its standard output.
    QString run(const QString& program, const QStringList& arguments) const;

private:
    std::vector<std::unique_ptr<QProcess>> m_programs;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    bool m_running = false;
};

} // namespace orvel::tests
