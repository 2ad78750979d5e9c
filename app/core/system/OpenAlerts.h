#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QObject;
class QWidget;

namespace orvel {

// The alerts the application has open, each waiting for its answer. An alert
// is modal to nothing: while it waits, the tray, a capture scene, editors and
// pins keep their keys and clicks, so that one left open (perhaps behind
// another program's window) never makes the application look dead. A sheet,
// a question about the work in one window, holds that window alone.
// Something that must have the screen, the keyboard and the mouse to itself
// for a while (a full-screen capture) puts them aside: hidden, they are not
// in its pictures and they wait on; they come back when it is done. An alert
// opened meanwhile (an upload's failure) waits with them, unshown: it would
// take the keys of what holds the screen, or be recorded. Main thread.
class OpenAlerts {
public:
    // Hides the open alerts until it goes, then shows them again (those still
    // waiting for their answer), with those opened while it stood.
    class Aside {
    public:
        explicit Aside(QList<QPointer<QDialog>> alerts);
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

        bool isEmpty() const { return m_alerts.isEmpty(); }
        // The window that has the screen while the alerts are aside; it and
        // the windows transient for it. An alert opened while the user works
        // in another window of the application (a recording goes on while
        // they answer in the tray's popover or an editor) is theirs and shows
        // at once.
        void heldBy(QWidget* holder) { m_holder = holder; }
        // The screen is being recorded while it stands: an alert that comes
        // meanwhile waits, wherever the user works, so that it is never in
        // the movie; only a question of the window they work in (the tray's
        // popover, an editor), asked there, shows at once.
        void keepsTheRecordedScreen() { m_screenRecorded = true; }

    private:
        friend class OpenAlerts;

        QList<QPointer<QDialog>> m_alerts;
        QPointer<QWidget> m_holder;
        bool m_screenRecorded = false;
    };

    // While it lives, the alerts opened show at once, though others are put
    // aside: the ones that what holds the screen opens about itself, over
    // its own windows (the capture scene's questions about its capture).
    class ShownAtOnce {
    public:
        ShownAtOnce();
        ~ShownAtOnce();
        ShownAtOnce(const ShownAtOnce&) = delete;
        ShownAtOnce& operator=(const ShownAtOnce&) = delete;
    };

    // Shows the alert and returns at once (while alerts are put aside, it
    // waits with them), above the application's windows that stay on top of
    // others (an editor, a pin), as an alert of the whole application. Once it is answered, however often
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

private:
    static void showOpen(QDialog* alert, std::function<void()> answered);
    // The aside that an alert opened now waits in; none when it shows.
    static Aside* asideForNewAlert(const QDialog& alert);
};

} // namespace orvel
