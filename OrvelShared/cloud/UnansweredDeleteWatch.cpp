#include "OrvelShared/cloud/UnansweredDeleteWatch.h"

#include "OrvelShared/cloud/APISettingsService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// What the content host answers for a file it no longer serves.
bool tellsGone(const Result<HTTPResponse, CloudError>& look)
{
    if (look)
        return false;
    const auto* refused = std::get_if<HTTPError>(&look.error());
    return refused && refused->kind == HTTPError::Kind::badResponse
        && (refused->statusCode == 403 || refused->statusCode == 404 || refused->statusCode == 410);
}

} // namespace

UnansweredDeleteWatch::UnansweredDeleteWatch(Timing timing) : m_timing(timing) {}

bool UnansweredDeleteWatch::answered(const CloudError& error)
{
    if (std::holds_alternative<URLError>(error))
        return false;
    const auto* httpError = std::get_if<HTTPError>(&error);
    return !httpError || httpError->kind == HTTPError::Kind::badResponse;
}

std::optional<QUrl> UnansweredDeleteWatch::addressOf(const QString& remoteName)
{
    ServiceContainer& container = ServiceContainer::shared();
    const QString settingsKey = QStringLiteral("apiSettingsService");
    const std::optional<QUrl> host =
        container.isRegistered(settingsKey) ? container.resolve<APISettingsService>(settingsKey)->shareURLHost() : std::nullopt;
    if (!host)
        return std::nullopt;
    QUrl address = *host;
    address.setPath(address.path() + (address.path().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + remoteName);
    return address;
}

void UnansweredDeleteWatch::settle(const std::optional<QUrl>& address, const std::optional<CloudError>& error,
                                   RemoteNameTraffic::UnderWay underWay)
{
    if (!error || answered(*error) || !address)
        return;
    look(*address, std::move(underWay), std::chrono::steady_clock::now() + m_timing.bound);
}

void UnansweredDeleteWatch::lookLater(QUrl address, RemoteNameTraffic::UnderWay underWay,
                                      std::chrono::steady_clock::time_point deadline)
{
    MainQueue::asyncAfter(m_timing.lookInterval, [weakSelf = weak_from_this(), address = std::move(address), underWay, deadline] {
        if (const std::shared_ptr<UnansweredDeleteWatch> self = weakSelf.lock())
            self->look(address, underWay, deadline);
    });
}

void UnansweredDeleteWatch::look(const QUrl& address, RemoteNameTraffic::UnderWay underWay,
                                 std::chrono::steady_clock::time_point deadline)
{
    requester().request(address, HTTPMethod::head, {}, std::nullopt,
                        [weakSelf = weak_from_this(), address, underWay, deadline](const Result<HTTPResponse, CloudError>& look) {
        // Gone: the delete was carried out, and nothing of it can come later.
        if (tellsGone(look) || std::chrono::steady_clock::now() >= deadline)
            return;
        if (const std::shared_ptr<UnansweredDeleteWatch> self = weakSelf.lock())
            self->lookLater(address, underWay, deadline);
    });
}

HTTPRequester& UnansweredDeleteWatch::requester()
{
    std::call_once(m_requesterMade, [this] {
        m_requester = std::make_unique<HTTPRequester>(QStringLiteral("com.orvel.deleteWatchThread"), HTTPRequester::SessionMaker{},
                                                      std::min(m_timing.lookInterval * 5, HTTPRequester::defaultTransferBound));
    });
    return *m_requester;
}

} // namespace orvel
