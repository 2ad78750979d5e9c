/*
 * Answers HTTP over a real loopback socket with one fixed reply. Incoming data on a connection
 * goes to serve, which returns until the header block is complete, then records the parsed
 * request, writes the stored body and closes. Everything runs on signals, so a client on the same
 * thread is answered once the event loop turns.
 */
#include "app/shell/tests/LoopbackApiServer.h"

#include <QTcpSocket>

namespace orvel::tests {

LoopbackApiServer::LoopbackApiServer(QByteArray responseBody) : m_responseBody(std::move(responseBody))
{
    // Port 0 lets the system pick a free port, which baseURL reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackApiServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackApiServer::serve(QTcpSocket* socket)
{
    // Peeking leaves an incomplete header in the socket, so the next readyRead parses it from its
    // start.
    const QByteArray received = socket->peek(socket->bytesAvailable());
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->read(end + 4);

    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request{requestLine.value(0), requestLine.value(1), {}};
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines.at(index).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(index).left(colon).trimmed().toLower(), lines.at(index).mid(colon + 1).trimmed());
    }
    m_requests.append(request);

    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(m_responseBody.size()) + "\r\n\r\n" + m_responseBody);
    socket->disconnectFromHost();
}

} // namespace orvel::tests
