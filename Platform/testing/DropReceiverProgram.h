#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace orvel::testing {

// Another program on the test's X server that takes a drop, as a file manager
// or a browser does, in a window of the given place (orvel-drop-receiver). It
// asks for the dropped data only when told to, and reads the dropped file
// later still when told to.
class DropReceiverProgram {
public:
    explicit DropReceiverProgram(const QRect& geometry);
    ~DropReceiverProgram();

    DropReceiverProgram(const DropReceiverProgram&) = delete;
    DropReceiverProgram& operator=(const DropReceiverProgram&) = delete;

    // The words of its next line that starts with the word, once it came.
    std::optional<QStringList> waitFor(const QString& word);
    // Sends it a line of its input: "take" or "read".
    void tell(const char* word);

    // Presses the real pointer at the point, carries it over the receiver's
    // window in steps and lets go once the drag's cursor shows that the
    // receiver takes it, or after a minute of waiting. It returns at once:
    // the press starts a drag, which runs an event loop of its own, and the
    // steps follow on the event loop.
    void dropFrom(const QPoint& start);

private:
    QProcess m_process;
    const QRect m_geometry;
    QTimer m_letGo;
    int m_steps = 0;
    // Since the last step reached the receiver's window.
    QElapsedTimer m_overTheGoal;
};

} // namespace orvel::testing
