#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QObject;

namespace orvel {

// The alerts the application has open, each waiting for its answer. An alert
// is modal to nothing: while it waits, the tray, a capture scene, editors and
// pins keep their keys and clicks, so that one left open (perhaps behind
// another program's window) never makes the application look dead. A sheet,
// a question about the work in one window, holds that window alone.
// Something that must have the screen, the keyboard and the mouse to itself
// for a while (a full-screen capture) puts them aside: hidden, they are not
// in its pictures and they wait on; they come back when it is done. Main thread.
class OpenAlerts {
public:
    // Hides the open alerts until it goes, then shows them again (those still
    // waiting for their answer).
    class Aside {
    public:
        explicit Aside(QList<QPointer<QDialog>> alerts) : m_alerts(std::move(alerts)) {}
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

        bool isEmpty() const { return m_alerts.isEmpty(); }

    private:
        QList<QPointer<QDialog>> m_alerts;
    };

    // Shows the alert and returns at once. Once it is answered, however often
    // it was put aside meanwhile, calls `answered` (the alert still readable
    // then) and lets the alert go. Takes the alert.
    static void open(QDialog* alert, std::function<void()> answered = {});
    // As open(), for a sheet: an alert whose parent is the window it belongs
    // to, and which is modal to that window (and the windows it holds) alone.
    static void openSheet(QDialog* sheet, std::function<void()> answered);
    // Runs `opening`, then `answered` once every alert that `opening` opened
    // is answered: at once when it opened none, never once `context` is gone.
    static void afterAnswers(const std::function<void()>& opening, const QObject* context,
                             std::function<void()> answered);
    // Brings the first open alert that matches to the front (one put aside
    // stays hidden until it comes back); whether one matched.
    static bool bringForward(const std::function<bool(const QDialog& alert)>& matches);
    // Hides every alert that is open and shown now, counting among them every
    // dialog shown holding a window or the program (a window's own question
    // opened with QDialog::open(), a file chooser), however it was opened.
    static std::unique_ptr<Aside> putAside();
};

} // namespace orvel
