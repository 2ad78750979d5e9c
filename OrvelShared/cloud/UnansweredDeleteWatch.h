#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/cloud/RemoteNameTraffic.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// How the watch below looks at a name whose delete went unanswered.
struct UnansweredDeleteTiming {
    // Between two looks at the name's address.
    std::chrono::milliseconds lookInterval = std::chrono::seconds(2);
    // How long a delete the service may still carry out is waited for.
    std::chrono::milliseconds bound = std::chrono::minutes(5);
};

// A delete the service did not answer (the transfer bound passed, the
// connection broke) has not ended: the service may still carry it out, and
// it would then take back a newer upload of the same name. Such a delete is
// kept under way until the watch finds out whether it was carried out, or
// its bound passes; only then do the uploads and looks of that name waiting
// in its traffic go. Only a file seen served since the delete went and then
// seen gone tells that the delete was carried out: a name the service does
// not serve from the first look on (an upload that never got whole) says
// nothing of a delete that may still come, and is waited for up to the
// bound. At the bound, a name last seen not served counts as taken back,
// one still served, or never seen either way, as not. A delete the service
// answered, even with a refusal, ends at its answer, and one that never
// reached it (a refused connection, an unknown host) at once. Owned by a shared
// pointer; any thread. The looks are timed on the main queue and sent on a
// network thread of their own; what the watch finds is logged.
class UnansweredDeleteWatch : public std::enable_shared_from_this<UnansweredDeleteWatch> {
public:
    using Timing = UnansweredDeleteTiming;
    // Whether the delete was carried out, as far as could be found out; on
    // the thread of the answer or of the last look.
    using Settled = std::function<void(bool carriedOut)>;

    explicit UnansweredDeleteWatch(Timing timing = {});

    // Whether the outcome of a sent delete is an answer of the service.
    static bool answered(const CloudError& error);

    // Where the name's file is looked at, none when no content host is set.
    // Taken as its delete is sent: the outcome may come after the client
    // that sent it, and the settings it used, were replaced.
    static std::optional<QUrl> addressOf(const QString& remoteName);
    // The delete of the file at the address ended with the error, none when
    // it succeeded: it stays under way until settled, or is let go now.
    // Settled hears the outcome once the delete is let go. Unanswered, the
    // watch writes what it finds to the log.
    void settle(const std::optional<QUrl>& address, const std::optional<CloudError>& error, RemoteNameTraffic::UnderWay underWay,
                Settled settled = {}, std::shared_ptr<LogService> log = {});

private:
    // What the looks at one name found so far. One that goes unsettled (the
    // program ends while it waits) is heard as not carried out.
    struct Watched {
        Watched() = default;
        Watched(const Watched&) = delete;
        Watched& operator=(const Watched&) = delete;
        ~Watched();

        QUrl address;
        RemoteNameTraffic::UnderWay underWay;
        Settled settled;
        std::shared_ptr<LogService> log;
        std::chrono::steady_clock::time_point deadline;
        bool seenServed = false;
        // The last look that told either way: whether the file was served.
        std::optional<bool> lastServed;
    };

    void lookLater(std::shared_ptr<Watched> watched);
    void look(std::shared_ptr<Watched> watched);
    static void finish(Watched& watched, bool carriedOut, const QString& why);
    HTTPRequester& requester();

    const Timing m_timing;
    std::once_flag m_requesterMade;
    std::unique_ptr<HTTPRequester> m_requester;
};

} // namespace orvel
