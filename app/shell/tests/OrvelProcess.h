#pragma once

#include "app/shell/tests/DesktopSession.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace orvel::tests {

// The program under test (the build's own `orvel`).
QString orvelProgram();

// The real program in a desktop session of the test, with debug lines on and
// its output (standard output and error together) collected.
class OrvelProcess {
public:
    explicit OrvelProcess(const DesktopSession& session, const QStringList& arguments = {},
                          const QMap<QString, QString>& environment = {});
    ~OrvelProcess();

    OrvelProcess(const OrvelProcess&) = delete;
    OrvelProcess& operator=(const OrvelProcess&) = delete;

    bool waitForOutput(const QString& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits for the end; the exit code, or -1 when it crashed or still runs.
    int waitForExit();
    bool hasEnded(std::chrono::milliseconds wait);
    void terminate();
    QString output() const { return QString::fromUtf8(m_output); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Whether the output is free of sanitizer reports.
bool sanitizerClean(const QString& output);

} // namespace orvel::tests
