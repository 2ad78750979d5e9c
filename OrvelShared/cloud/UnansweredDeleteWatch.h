#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/cloud/RemoteNameTraffic.h"

#include <QString>
#include <QUrl>

#include <chrono>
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
// kept under way until a look at the name's address on the content host
// finds the file gone, or the watch's bound passes; only then do the uploads
// and looks of that name waiting in its traffic go. A delete the service
// answered, even with a refusal, ends at its answer. Owned by a shared
// pointer; any thread. The looks are timed on the main queue and sent on a
// network thread of their own.
class UnansweredDeleteWatch : public std::enable_shared_from_this<UnansweredDeleteWatch> {
public:
    using Timing = UnansweredDeleteTiming;

    explicit UnansweredDeleteWatch(Timing timing = {});

    // Whether the outcome of a sent delete is an answer of the service.
    static bool answered(const CloudError& error);

    // Where the name's file is looked at, none when no content host is set.
    // Taken as its delete is sent: the outcome may come after the client
    // that sent it, and the settings it used, were replaced.
    static std::optional<QUrl> addressOf(const QString& remoteName);
    // The delete of the file at the address ended with the error, none when
    // it succeeded: it stays under way until settled, or is let go now.
    void settle(const std::optional<QUrl>& address, const std::optional<CloudError>& error, RemoteNameTraffic::UnderWay underWay);

private:
    void lookLater(QUrl address, RemoteNameTraffic::UnderWay underWay, std::chrono::steady_clock::time_point deadline);
    void look(const QUrl& address, RemoteNameTraffic::UnderWay underWay, std::chrono::steady_clock::time_point deadline);
    HTTPRequester& requester();

    const Timing m_timing;
    std::once_flag m_requesterMade;
    std::unique_ptr<HTTPRequester> m_requester;
};

} // namespace orvel
