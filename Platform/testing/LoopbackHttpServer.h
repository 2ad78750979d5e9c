#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvel::testing {

// An HTTP server on 127.0.0.1 that records each request and answers all of
// them with one status and body. With holdAnswers() it keeps the answers
// back until releaseAnswers().
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
    };

    LoopbackHttpServer();

    QString baseURL() const;
    void answer(int status, QByteArray body);
    void holdAnswers() { m_holding = true; }
    void releaseAnswers();

    const QList<Request>& requests() const { return m_requests; }

private:
    void readRequest(QTcpSocket* socket);
    void sendAnswer(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    int m_status = 200;
    QByteArray m_body = "{}";
    bool m_holding = false;
};

} // namespace orvel::testing
