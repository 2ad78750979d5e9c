#pragma once

#include <QObject>

#include <functional>

namespace orvel {

// Calls its function at the first request to end the program (Quit, SIGTERM,
// SIGINT or SIGHUP, the session's end), as the request arrives: before the
// program's last work, which may hold the request back for a while (a
// recording finished first). The request goes on as it came. Made after every
// other watcher of the application's quit requests, so that it sees the
// request before one of them holds it back. Main thread.
class FirstQuitRequest final : public QObject {
public:
    explicit FirstQuitRequest(std::function<void()> reached, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_reached;
};

} // namespace orvel
