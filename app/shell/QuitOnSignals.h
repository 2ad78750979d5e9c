#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvel {

// Turns SIGTERM, SIGINT and SIGHUP (the desktop session ending, Ctrl+C) into
// a normal quit of the application, so that its end runs as after "Quit":
// the analytics are flushed and the services go in order. One per process,
// made on the main thread.
class QuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    static void handle(int signal);

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvel
