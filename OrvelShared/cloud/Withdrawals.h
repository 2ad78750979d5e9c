#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/cloud/RemoteNameTraffic.h"
#include "OrvelShared/cloud/UnansweredDeleteWatch.h"
#include "OrvelShared/cloud/UnwithdrawnUploads.h"
#include "OrvelShared/cloud/WorkInFlight.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QSet>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvel {

// Takes back files the service holds of uploads that did not end well: asks
// it to delete each one. A withdrawal is written down, with the account that
// made the upload, before it goes and struck off once the service did it, so
// that one the program did not see done (the program ended first, the
// network failed, the service refused it, nobody or another account was
// signed in) is asked for again by withdrawLeftOnes() at a later start
// signed in to that account. A name whose upload completes later is struck
// off: the file is wanted again. Its traffic keeps the deletes from crossing
// an upload of the same name, and whether a live link leads to the name is
// asked as the delete is sent. The work in flight counts each withdrawal
// until it was answered or its answer can no longer come. The cloud API
// client is held from the first withdrawal on, so that it outlives them:
// whatever releases the services, the withdrawals' owner decides when it
// goes. Owned by shared pointers. Any thread.
class Withdrawals : public std::enable_shared_from_this<Withdrawals> {
public:
    // Told, on the thread of the answer, of a withdrawal that did not take the
    // file back: the link may still work.
    using Failed = std::function<void(const QString& remoteName, const CloudError& error)>;
    // Holds the sending back until it calls what it is given: a file whose
    // PUT still runs is asked for once the PUT ended, since the service may
    // store it after any earlier answer.
    using Deferral = std::function<void(std::function<void()> send)>;
    // Of the names given, those that a live link leads to.
    using LinkedNames = std::function<QSet<QString>(const QStringList& remoteNames)>;
    // Whether a live link leads to the name; asked as its delete is sent,
    // on a worker thread.
    using Linked = std::function<bool(const QString& remoteName)>;
    // Told, once a start's retry was answered, how many of an earlier run's
    // names it could not take back for the first time, to be asked for
    // again at a later start, and how many it gave up: their links may
    // still work. Each name is told once that way, and once given up.
    using LeftOnService = std::function<void(int leftForLater, int givenUp)>;

    // The most retries of an earlier run's withdrawals in flight at once:
    // fewer than the connections a client opens to one host, so that the
    // user's own delete finds one while the service holds the retries.
    static constexpr int retriesInFlight = 4;
    // A name that the service refused at this many signed-in starts is given
    // up: struck off the list, its link may work for good.
    static constexpr int retryStarts = 3;
    // Whether the error is the service's own no to a delete (as opposed to
    // no answer, no network, no account): only those count towards giving up.
    static bool refusedByService(const CloudError& error);

    explicit Withdrawals(std::shared_ptr<WorkInFlight> workInFlight = std::make_shared<WorkInFlight>(),
                         UnwithdrawnUploads::FilePath storePath = {}, UnansweredDeleteWatch::Timing unansweredDeletes = {});

    const std::shared_ptr<WorkInFlight>& workInFlight() const { return m_workInFlight; }
    // Where the uploads of the names wait for their deletes.
    const std::shared_ptr<RemoteNameTraffic>& traffic() const { return m_traffic; }
    // Where a delete the service did not answer stays under way until settled.
    const std::shared_ptr<UnansweredDeleteWatch>& unansweredDeletes() const { return m_unansweredDeletes; }

    // Through the client and the log of the upload that began the files,
    // for the account that made it; decided now, but no name is sent that a
    // live link leads to then.
    void withdraw(const QStringList& remoteNames, const QString& account, const std::shared_ptr<APIService>& apiService,
                  const std::shared_ptr<LogService>& log, Failed failed = {}, Deferral deferral = {}, Linked linked = {});
    // The account's upload of the name completed.
    void uploadCompleted(const QString& remoteName, const QString& account, const std::shared_ptr<APIService>& apiService,
                         const std::shared_ptr<LogService>& log);
    // Asks again, for the account signed in now, for those an earlier run
    // wrote down, a few at a time, but not for those a live link leads to:
    // they are struck off. Which names live links lead to is asked once, for
    // all of them; an upload or a look that finds the file in this run keeps
    // it from then on. Reads their file and blocks until the last is sent:
    // on a worker thread. Those it could not take back are counted to
    // leftOnService once all were answered.
    void withdrawLeftOnes(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log,
                          const LinkedNames& linked = {}, LeftOnService leftOnService = {});
    // A running retry sends no more: the uploads end.
    void stopRetries();
    // Told once, on a worker thread, when the list's file first cannot be
    // written: what is not taken back from then on is lost for later starts.
    void setListNotKept(UnwithdrawnUploads::NotKept notKept);
    // Returns once every change of the list so far is in its file.
    void flush();
    // Whether the list's file holds what is listed, for a later start.
    bool keptForLater();

private:
    // Keeps the first client and log it is given, and makes the store.
    void keep(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log);
    // How the delete of a name goes: for the account, as decided then.
    struct Sending {
        QString account;
        RemoteNameTraffic::Decision decided = 0;
        Failed failed;
        Linked linked;
    };
    // Once its traffic lets it go. The retry slot, when given, is let go
    // with the answer.
    void send(const QString& remoteName, const Sending& sending, std::shared_ptr<void> retrySlot = {});
    // What a delete sent holds until its answer, or until it goes unanswered.
    struct Held {
        std::shared_ptr<void> counted;
        std::shared_ptr<void> retrySlot;
        RemoteNameTraffic::UnderWay underWay;
    };
    // Sends the delete now, unless it is no longer wanted.
    void sendNow(const QString& remoteName, const Sending& sending, Held held);
    // Waits for room among the retries in flight; none once retries stop.
    // The slot is held until the last copy of it goes.
    std::optional<std::shared_ptr<void>> takeRetrySlot(quint64 generation);

    const std::shared_ptr<WorkInFlight> m_workInFlight;
    const std::shared_ptr<RemoteNameTraffic> m_traffic = std::make_shared<RemoteNameTraffic>();
    const std::shared_ptr<UnansweredDeleteWatch> m_unansweredDeletes;
    const UnwithdrawnUploads::FilePath m_storePath;
    std::mutex m_mutex;
    std::shared_ptr<APIService> m_apiService;
    std::shared_ptr<LogService> m_log;
    std::shared_ptr<UnwithdrawnUploads> m_store;
    UnwithdrawnUploads::NotKept m_listNotKept;

    // Shared with the retries' answers, which may outlive the withdrawals.
    struct Retries {
        std::mutex mutex;
        std::condition_variable room;
        int inFlight = 0;
        quint64 generation = 0;
    };
    const std::shared_ptr<Retries> m_retries = std::make_shared<Retries>();
};

} // namespace orvel
