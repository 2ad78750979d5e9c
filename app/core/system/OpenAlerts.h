#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class QDialog;

namespace orvel {

// The alerts the application has open, each waiting for its answer. Something
// that must have the screen, the keyboard and the mouse to itself for a while
// (a full-screen capture) puts them aside: hidden, they are not in its
// pictures and no longer block its windows, and they wait on; they come back
// when it is done. Main thread.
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

    // Shows the alert application-modal and returns once it is answered,
    // however often it was put aside meanwhile. (A dialog's own exec() would
    // end as soon as it is hidden.)
    static void run(QDialog& alert);
    // Hides every alert that is open and shown now.
    static std::unique_ptr<Aside> putAside();
};

} // namespace orvel
