#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>

namespace orvel::tests {

// The cloud service's API on 127.0.0.1, answering every request with one JSON
// body and remembering what it was asked.
class LoopbackApiServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;
    };

    explicit LoopbackApiServer(QByteArray responseBody);

    QString baseURL() const;
    const QList<Request>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QByteArray m_responseBody;
    QList<Request> m_requests;
};

} // namespace orvel::tests
