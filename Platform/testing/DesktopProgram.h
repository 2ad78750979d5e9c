#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace orvel::testing {

class PrivateDesktop;

// A program under test running on a private desktop, its standard output and
// error collected together. It is killed if it still runs at the end. The
// environment given adds to the desktop's; a variable given a null text is
// left out.
class DesktopProgram {
public:
    DesktopProgram(const PrivateDesktop& desktop, const QString& program, const QStringList& arguments = {},
                   const QMap<QString, QString>& environment = {});
    ~DesktopProgram();

    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // Whether the program said the text within the time; the wait ends when
    // the program ends.
    bool waitForOutput(const QString& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits for the end, for at most the time given; the exit code, or -1
    // when it crashed or still runs.
    int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool hasEnded(std::chrono::milliseconds wait);
    // Asks the program to end, as the session does at logout (SIGTERM).
    void terminate();
    QString output() const { return QString::fromUtf8(m_output); }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Whether a program's output is free of sanitizer reports.
bool sanitizerClean(const QString& output);

} // namespace orvel::testing
