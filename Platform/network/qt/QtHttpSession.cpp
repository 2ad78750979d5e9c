// The entry point of the HTTP module; see HttpSession.h.
#include "Platform/network/HttpSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <atomic>

using namespace orvel;

namespace {

static_assert(HttpReply::operationCanceledError == QNetworkReply::OperationCanceledError);
static_assert(HttpReply::unknownNetworkError == QNetworkReply::UnknownNetworkError);

// One exchange's reply, only touched on the session's thread.
class QtHttpExchange final : public HttpExchange, public std::enable_shared_from_this<QtHttpExchange> {
public:
    explicit QtHttpExchange(QObject* context) : m_context(context) {}

    void abort() override
    {
        m_aborted = true;
        QMetaObject::invokeMethod(m_context, [self = shared_from_this()] {
            if (self->m_reply)
                self->m_reply->abort();
        }, Qt::QueuedConnection);
    }

    bool isAborted() const { return m_aborted; }
    void setReply(QNetworkReply* reply) { m_reply = reply; }

private:
    QObject* m_context;
    std::atomic<bool> m_aborted = false;
    QPointer<QNetworkReply> m_reply;
};

HttpReply replyOf(QNetworkReply& reply)
{
    HttpReply outcome;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        outcome.status = status.toInt();
    outcome.networkError = int(reply.error());
    if (reply.error() != QNetworkReply::NoError)
        outcome.errorMessage = reply.errorString();
    outcome.redirectRefused =
        reply.error() == QNetworkReply::InsecureRedirectError || reply.error() == QNetworkReply::TooManyRedirectsError;
    // An aborted reply is closed: it has no body, and reading it is a warning.
    if (reply.isOpen())
        outcome.body = reply.readAll();
    return outcome;
}

class QtHttpSession final : public HttpSession {
public:
    explicit QtHttpSession(const QString& threadName)
    {
        m_thread.setObjectName(threadName);
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }

    ~QtHttpSession() override
    {
        // Requests still running end with the access manager, without answers.
        QMetaObject::invokeMethod(m_context, [this] { delete m_network; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }

    std::shared_ptr<HttpExchange> send(HttpRequest request, Completion completion) override
    {
        auto exchange = std::make_shared<QtHttpExchange>(m_context);
        QMetaObject::invokeMethod(m_context, [this, exchange, request = std::move(request),
                                              completion = std::move(completion)] {
            if (exchange->isAborted()) {
                completion(HttpReply{std::nullopt, {}, HttpReply::operationCanceledError, QString(), false});
                return;
            }
            QNetworkReply* reply = start(request);
            exchange->setReply(reply);
            QObject::connect(reply, &QNetworkReply::finished, m_context, [reply, completion] {
                reply->deleteLater();
                completion(replyOf(*reply));
            });
        }, Qt::QueuedConnection);
        return exchange;
    }

private:
    // Only on the session's thread.
    QNetworkReply* start(const HttpRequest& exchange)
    {
        QNetworkRequest request(exchange.url);
        request.setTransferTimeout(int(exchange.transferTimeout.count()));
        // A service leads a request on a hop or two at most: a loop ends at
        // once as an unfollowed redirect instead of fifty requests later.
        request.setMaximumRedirectsAllowed(HttpRequest::mostRedirects);
        for (const auto& [name, value] : exchange.headers)
            request.setRawHeader(name, value);
        // Qt would send the credentials on to wherever a redirect points.
        if (request.hasRawHeader("Authorization"))
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

        // Qt takes its own verbs for what it treats specially: a HEAD has no
        // body to wait for, and only a plain GET is served from other schemes.
        if (exchange.method == "GET" && !exchange.body)
            return network().get(request);
        if (exchange.method == "HEAD")
            return network().head(request);
        return network().sendCustomRequest(request, exchange.method, exchange.body.value_or(QByteArray()));
    }

    QNetworkAccessManager& network()
    {
        if (!m_network)
            m_network = new QNetworkAccessManager;
        return *m_network;
    }

    QThread m_thread;
    // Lives on m_thread, as does the access manager.
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpSession* orvelNewHttpSession(const QString& threadName)
{
    return new QtHttpSession(threadName);
}

static_assert(std::is_same_v<decltype(orvelNewHttpSession), HttpModule::NewSession>);
