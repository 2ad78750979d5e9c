/*
 * Finds out whether a delete that got no answer was carried out, by asking for the file's address
 * until the outcome is clear or the time is up. settle() ends the clear cases at once and
 * otherwise starts a loop: look() sends a request, and its reply either calls finish() or goes
 * through lookLater() back to look(). The findings of one loop live in a Watched object held by
 * the pending callbacks, so when the last of them is dropped, its destructor reports the outcome.
 */
#include "OrvelShared/cloud/UnansweredDeleteWatch.h"

#include "OrvelShared/cloud/APISettingsService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// Whether the content host serves the file, none when the look tells
// neither: a network failure, a redirect loop or the service's own trouble.
std::optional<bool> served(const Result<HTTPResponse, CloudError>& look)
{
    if (look)
        return true;
    const auto* refused = std::get_if<HTTPError>(&look.error());
    // Only these three statuses tell that the file is not there. A 500, say, gives none, so that
    // trouble at the service cannot pass for a finished delete.
    if (refused && refused->kind == HTTPError::Kind::badResponse
        && (refused->statusCode == 403 || refused->statusCode == 404 || refused->statusCode == 410))
        return false;
    return std::nullopt;
}

// Failures of the network layer (QNetworkReply::NetworkError's codes) that
// come before a request reaches the service: nothing of it can be carried out.
bool neverReachedTheService(const CloudError& error)
{
    // Codes such as 2 (remote host closed the connection) and 4 (timeout) stay out of this list,
    // since the request may have arrived by then.
    constexpr int connectionRefused = 1;
    constexpr int hostNotFound = 3;
    constexpr int secureConnectionFailed = 6;
    constexpr int proxyConnectionRefused = 101;
    constexpr int proxyNotFound = 105;
    const auto* failure = std::get_if<URLError>(&error);
    return failure
        && (failure->code == connectionRefused || failure->code == hostNotFound || failure->code == secureConnectionFailed
            || failure->code == proxyConnectionRefused || failure->code == proxyNotFound);
}

} // namespace

UnansweredDeleteWatch::UnansweredDeleteWatch(Timing timing) : m_timing(timing) {}

bool UnansweredDeleteWatch::answered(const CloudError& error)
{
    if (std::holds_alternative<URLError>(error))
        return false;
    // An HTTP error counts as an answer only when it carries a bad response; an error that is
    // neither a URLError nor an HTTPError counts as one too.
    const auto* httpError = std::get_if<HTTPError>(&error);
    return !httpError || httpError->kind == HTTPError::Kind::badResponse;
}

std::optional<QUrl> UnansweredDeleteWatch::addressOf(const QString& remoteName)
{
    ServiceContainer& container = ServiceContainer::shared();
    const QString settingsKey = QStringLiteral("apiSettingsService");
    // The registration is checked first, so that without a settings service there is simply no
    // address.
    const std::optional<QUrl> host =
        container.isRegistered(settingsKey) ? container.resolve<APISettingsService>(settingsKey)->shareURLHost() : std::nullopt;
    if (!host)
        return std::nullopt;
    QUrl address = *host;
    address.setPath(address.path() + (address.path().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + remoteName);
    return address;
}

void UnansweredDeleteWatch::settle(const std::optional<QUrl>& address, const std::optional<CloudError>& error,
                                   RemoteNameTraffic::UnderWay underWay, Settled settled, std::shared_ptr<LogService> log)
{
    // Four cases need no watching: success, an answered refusal, a request that never arrived, and
    // a delete with no address to look at. Only the first is reported as carried out.
    if (!error || answered(*error) || neverReachedTheService(*error) || !address) {
        // Released before the callback, in the same order as in finish(), so that the callback may
        // start traffic for the name.
        underWay.reset();
        if (settled)
            settled(!error);
        return;
    }
    const auto watched = std::make_shared<Watched>();
    watched->address = *address;
    watched->underWay = std::move(underWay);
    watched->settled = std::move(settled);
    watched->log = std::move(log);
    // A steady clock keeps the bound the same length when the system time is changed.
    watched->deadline = std::chrono::steady_clock::now() + m_timing.bound;
    if (watched->log)
        watched->log->info(QStringLiteral("The delete of %1 went unanswered (%2): uploads of the name wait while its address is "
                                          "watched for %3 s to find out whether the service carries it out")
                               .arg(address->fileName(), localizedDescription(*error))
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timing.bound).count()),
                           true, {});
    look(watched);
}

void UnansweredDeleteWatch::lookLater(std::shared_ptr<Watched> watched)
{
    // The timer holds the findings strongly and the watch weakly. If the watch has gone when it
    // fires, the findings go with the closure and are settled by their destructor.
    MainQueue::asyncAfter(m_timing.lookInterval, [weakSelf = weak_from_this(), watched = std::move(watched)] {
        if (const std::shared_ptr<UnansweredDeleteWatch> self = weakSelf.lock())
            self->look(watched);
    });
}

void UnansweredDeleteWatch::look(std::shared_ptr<Watched> watched)
{
    // A HEAD request tells whether the file is served without transferring its content.
    requester().request(watched->address, HTTPMethod::head, {}, std::nullopt,
                        [weakSelf = weak_from_this(), watched](const Result<HTTPResponse, CloudError>& look) {
        const std::optional<bool> servedNow = served(look);
        // A look that told nothing leaves the earlier findings as they are: served, then a network
        // failure, still counts as last served.
        if (servedNow) {
            watched->lastServed = servedNow;
            watched->seenServed = watched->seenServed || *servedNow;
        }
        // Seen there, now gone: the delete was carried out, and nothing of it can come later.
        if (watched->seenServed && servedNow == false)
            return finish(*watched, true, QStringLiteral("the service no longer serves it"));
        // Tested after a reply, so at least one look is made however short the bound, and the end
        // can come somewhat later than the deadline. With the defaults, looks start at least 2 s
        // apart for 5 minutes, which makes about 150 at most.
        if (std::chrono::steady_clock::now() >= watched->deadline) {
            // An empty optional is not equal to false, so a name that no look could tell about is
            // not taken as gone.
            const bool gone = watched->lastServed == false;
            return finish(*watched, gone,
                          gone ? QStringLiteral("it was not served up to the bound")
                               : watched->lastServed ? QStringLiteral("the service still serves it at the bound")
                                                     : QStringLiteral("no look could tell up to the bound"));
        }
        if (const std::shared_ptr<UnansweredDeleteWatch> self = weakSelf.lock())
            self->lookLater(watched);
    });
}

UnansweredDeleteWatch::Watched::~Watched()
{
    // finish() empties the callback, so findings already settled are not reported a second time
    // from here.
    if (settled)
        finish(*this, false, QStringLiteral("the watch ended first"));
}

void UnansweredDeleteWatch::finish(Watched& watched, bool carriedOut, const QString& why)
{
    if (watched.log)
        watched.log->info(QStringLiteral("The unanswered delete of %1 is settled as %2: %3")
                              .arg(watched.address.fileName(), carriedOut ? QStringLiteral("carried out") : QStringLiteral("not carried out"), why),
                          true, {});
    // Let go first: an upload of the name may go before the outcome is heard.
    watched.underWay.reset();
    // Moved out before the call, which makes the report happen once even though the object is
    // destroyed later.
    if (const Settled settled = std::exchange(watched.settled, {}))
        settled(carriedOut);
}

HTTPRequester& UnansweredDeleteWatch::requester()
{
    // Made at the first look, so a watch whose deletes are all answered creates no requester.
    // Replies and timers come on different threads, hence the once flag.
    std::call_once(m_requesterMade, [this] {
        // One look may take five intervals at most, 10 s by default, or the requester's own
        // default bound if that is shorter. A hanging look thus cannot use up the whole watch.
        m_requester = std::make_unique<HTTPRequester>(QStringLiteral("com.orvel.deleteWatchThread"), HTTPRequester::SessionMaker{},
                                                      std::min(m_timing.lookInterval * 5, HTTPRequester::defaultTransferBound));
    });
    return *m_requester;
}

} // namespace orvel
