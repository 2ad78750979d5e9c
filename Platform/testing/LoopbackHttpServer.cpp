/*
 * Serves one request per connection, driven by socket and timer signals on the event loop of its
 * thread, which must run for anything to happen. Arriving bytes go through readRequest into the
 * connection's Reception: first the head up to its blank line, then the body up to Content-Length.
 * The finished request is recorded and its answer sent at once, after a delay or on release, and
 * the connection is closed. Read buffers and timers are set up on accepting, so the reading mode
 * must be chosen before a client connects.
 */
#include "Platform/testing/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTimer>

#include <sys/socket.h>

namespace orvel::testing {

LoopbackHttpServer::LoopbackHttpServer()
{
    // No port is given, so the system picks a free one, which baseURL() reports.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_receptions.insert(socket, {});
            if (m_bytesPerTick > 0) {
                // A full buffer stops the socket from taking more from the kernel, so a fast
                // client is held back by TCP flow control.
                socket->setReadBufferSize(m_bytesPerTick);
                auto* timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, this, [this, socket] { readRequest(socket); });
                timer->start(m_readInterval);
            } else {
                // A body that is only counted passes through a small buffer,
                // so that a server falling behind its client holds no more.
                if (m_discardingBodies)
                    socket->setReadBufferSize(discardedBodyChunk);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            }
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_receptions.remove(socket); });
        }
    });
}

QString LoopbackHttpServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackHttpServer::answer(int status, QByteArray body)
{
    m_status = status;
    m_body = std::move(body);
}

void LoopbackHttpServer::readSlowly(qint64 bytesPerTick, std::chrono::milliseconds interval)
{
    m_bytesPerTick = bytesPerTick;
    m_readInterval = interval;
}

// Set on the listening socket, which each accepted connection copies: the
// window the handshake offers then already fits the small buffer, where a
// connection that shrinks its buffer after being accepted keeps the larger
// window it offered.
void LoopbackHttpServer::limitReceiveBuffer(int bytes)
{
    ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

qint64 LoopbackHttpServer::receiveBufferSize() const
{
    int bytes = 0;
    socklen_t length = sizeof bytes;
    ::getsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, &length);
    return bytes;
}

void LoopbackHttpServer::releaseAnswers()
{
    m_holding = false;
    // The list is emptied before anything is sent. A socket destroyed in the meantime is null here
    // and its answer is dropped; a delay named in a held answer is not waited for.
    for (const auto& [socket, answer] : std::exchange(m_held, {})) {
        if (socket)
            sendAnswer(socket, answer);
    }
}

void LoopbackHttpServer::readRequest(QTcpSocket* socket)
{
    Reception& reception = m_receptions[socket];
    // In slow reading the timer goes on after the answer, and without this return each tick would
    // find the body complete, then record and answer the request again.
    if (reception.answered)
        return;
    const QByteArray bytes = m_bytesPerTick > 0 ? socket->read(m_bytesPerTick) : socket->readAll();
    if (reception.request) {
        takeBody(reception, bytes);
    } else {
        reception.head += bytes;
        if (!takeHead(reception))
            return;
        ++m_started;
    }
    // Without a Content-Length the awaited length is 0, so the request ends with its head.
    if (reception.request->bodySize >= reception.bodyLength)
        finishRequest(socket, reception);
}

bool LoopbackHttpServer::takeHead(Reception& reception)
{
    const qsizetype headerEnd = reception.head.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    reception.headArrival = std::chrono::steady_clock::now();
    const QList<QByteArray> lines = reception.head.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request& request = reception.request.emplace();
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
    }
    reception.bodyLength = request.headers.value("content-length", "0").toLongLong();
    // The read that completes the head may already hold some of the body. With a Content-Length of
    // 5 and "he" after the blank line, bodySize becomes 2 and three more bytes are awaited.
    takeBody(reception, reception.head.mid(headerEnd + 4));
    reception.head.clear();
    return true;
}

void LoopbackHttpServer::takeBody(Reception& reception, const QByteArray& bytes)
{
    Request& request = *reception.request;
    const QByteArray wanted = bytes.left(reception.bodyLength - request.bodySize);
    request.bodySize += wanted.size();
    m_receivedBodyBytes += wanted.size();
    if (!m_discardingBodies)
        request.body += wanted;
}

void LoopbackHttpServer::finishRequest(QTcpSocket* socket, Reception& reception)
{
    reception.answered = true;
    Request& request = *reception.request;
    request.transferTime = std::chrono::steady_clock::now() - reception.headArrival;
    // Recorded before the answer is chosen, so a script already finds the request it answers in
    // requests().
    m_requests.append(request);

    const Answer answer = answerFor(request);
    if (m_holding) {
        m_held.append({socket, answer});
    } else if (answer.delay.count() > 0) {
        // With the socket as context, the timer's call is dropped if the socket is destroyed
        // first.
        QTimer::singleShot(answer.delay, socket, [this, socket, answer] { sendAnswer(socket, answer); });
    } else {
        sendAnswer(socket, answer);
    }
}

LoopbackHttpServer::Answer LoopbackHttpServer::answerFor(const Request& request) const
{
    if (m_script)
        return m_script(request);
    return Answer{m_status, m_body};
}

void LoopbackHttpServer::sendAnswer(QTcpSocket* socket, const Answer& answer)
{
    const QByteArray location = answer.location.isEmpty() ? QByteArray() : "Location: " + answer.location + "\r\n";
    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n"
                  "Content-Type: application/json\r\n"
                  + location + "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n"
                  "Connection: close\r\n\r\n" + answer.body);
    // Closes only after the written answer has gone out.
    socket->disconnectFromHost();
}

} // namespace orvel::testing
