#include "Platform/testing/LoopbackHttpServer.h"

#include <QHostAddress>

namespace orvel::testing {

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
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

void LoopbackHttpServer::releaseAnswers()
{
    m_holding = false;
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_held, {})) {
        if (socket)
            sendAnswer(socket);
    }
}

void LoopbackHttpServer::readRequest(QTcpSocket* socket)
{
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", received);
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
    }
    m_requests.append(request);

    if (m_holding)
        m_held.append(socket);
    else
        sendAnswer(socket);
}

void LoopbackHttpServer::sendAnswer(QTcpSocket* socket)
{
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n"
                  "Content-Type: application/json\r\n"
                  "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n"
                  "Connection: close\r\n\r\n" + m_body);
    socket->disconnectFromHost();
}

} // namespace orvel::testing
