#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <utility>
#include <optional>

namespace orvel::testing {

// An HTTP/1.1 server on 127.0.0.1 that records each whole request (body
// included) and answers it. By default every request gets one status and
// body; a script chooses the answer per request. With holdAnswers() the
// answers wait until releaseAnswers(). With readSlowly() bodies are taken in
// small pieces, so a client's upload takes a while and reports progress.
// With discardBodies() bodies are only counted, so uploads larger than memory
// can be received. The server belongs to the thread that makes it.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        // The body's length, also when it was discarded.
        qint64 bodySize = 0;
        // From the arrival of the head to the end of the body.
        std::chrono::nanoseconds transferTime{0};
    };

    struct Answer {
        // Most answers name a status and a body only.
        Answer(int answerStatus = 200, QByteArray answerBody = "{}", std::chrono::milliseconds wait = {},
               QByteArray redirect = {})
            : status(answerStatus), body(std::move(answerBody)), delay(wait), location(std::move(redirect))
        {
        }

        int status;
        QByteArray body;
        // Waited before the answer is sent.
        std::chrono::milliseconds delay;
        // Sent as the Location header when not empty: where a redirect leads.
        QByteArray location;
    };
    using Script = std::function<Answer(const Request&)>;

    LoopbackHttpServer();

    QString baseURL() const;
    void answer(int status, QByteArray body);
    // Answers each request with what the script gives for it.
    void answerWith(Script script) { m_script = std::move(script); }
    void holdAnswers() { m_holding = true; }
    void releaseAnswers();
    // Reads at most bytesPerTick bytes of a body every interval.
    void readSlowly(qint64 bytesPerTick, std::chrono::milliseconds interval);
    void discardBodies() { m_discardingBodies = true; }
    // Gives each connection from its handshake on a kernel receive buffer of
    // about this size instead of one that grows to megabytes, so that a
    // client's acknowledged bytes are ahead of what the server has taken by
    // at most that buffer and the piece a slow read takes at once.
    void limitReceiveBuffer(int bytes);
    // The kernel's receive buffer of each new connection, as it took the
    // limit: it doubles the size asked for.
    qint64 receiveBufferSize() const;

    const QList<Request>& requests() const { return m_requests; }
    // The requests whose head has arrived, also those whose body is still coming.
    int startedRequestCount() const { return m_started; }
    // The body bytes taken so far, of whole requests and of those still
    // coming or cut short.
    qint64 receivedBodyBytes() const { return m_receivedBodyBytes; }
    // The connections that clients have not closed yet.
    qsizetype openConnectionCount() const { return m_receptions.size(); }

private:
    static constexpr qint64 discardedBodyChunk = 1 << 20;

    // What one connection has received so far.
    struct Reception {
        QByteArray head;
        std::optional<Request> request;
        qint64 bodyLength = 0;
        std::chrono::steady_clock::time_point headArrival;
        bool answered = false;
    };

    void readRequest(QTcpSocket* socket);
    // Parses the head once it is whole; false while it is not.
    bool takeHead(Reception& reception);
    void takeBody(Reception& reception, const QByteArray& bytes);
    void finishRequest(QTcpSocket* socket, Reception& reception);
    void sendAnswer(QTcpSocket* socket, const Answer& answer);
    Answer answerFor(const Request& request) const;

    // Declared before the server, whose sockets leave it as they are destroyed.
    QHash<QTcpSocket*, Reception> m_receptions;
    QTcpServer m_server;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, Answer>> m_held;
    int m_status = 200;
    QByteArray m_body = "{}";
    Script m_script;
    bool m_holding = false;
    qint64 m_bytesPerTick = 0;
    std::chrono::milliseconds m_readInterval{0};
    bool m_discardingBodies = false;
    int m_started = 0;
    qint64 m_receivedBodyBytes = 0;
};

} // namespace orvel::testing
