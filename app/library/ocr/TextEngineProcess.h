#pragma once

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace orvel {

// One worker process of the text engine and the program's end of the socket
// pair to it. The worker takes the processor and disk priority of the thread
// that starts it, so a reading asked for in the background stays in the
// background, and is held still while the user captures
// (BackgroundReadingPause). It ends with that thread, or with this object, and
// is reaped then. Used by one thread at a time.
class TextEngineProcess {
public:
    // Starts the worker that lies beside the program's modules; a readable
    // reason when it can't.
    static Result<std::unique_ptr<TextEngineProcess>, QString> start();
    // Ends the worker at once and reaps it.
    ~TextEngineProcess();
    TextEngineProcess(const TextEngineProcess&) = delete;
    TextEngineProcess& operator=(const TextEngineProcess&) = delete;

    enum class Outcome { replied, cancelled, broken };
    struct Exchange {
        Outcome outcome = Outcome::broken;
        QByteArray reply;
    };
    // Sends a request frame (its head, then the rest) and waits for the
    // reply's payload, looking at isCancelled every few milliseconds. After
    // anything but a reply the worker is of no more use.
    Exchange exchange(QByteArrayView head, QByteArrayView rest, const std::function<bool()>& isCancelled);

    pid_t processId() const { return m_processId; }

private:
    TextEngineProcess(pid_t processId, int socket, bool inBackground);

    const pid_t m_processId;
    const int m_socket;
    const bool m_inBackground;
};

} // namespace orvel
