#pragma once

#include "OrvelShared/cloud/RequestHandle.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvel {

// Keeps the uses of a name on the cloud service (an upload of it, or a look
// at whether the service has it) and the deletes of that name from crossing.
// The service names a file by its content, so the same capture uploaded
// again has the name of the file a delete is taking back, and a delete
// carried out after the upload would remove the new file. A use waits while
// a delete of its name is under way, until that delete was answered (one
// left unanswered stays under way while its UnderWay is kept: see
// UnansweredDeleteWatch); a
// delete waits while a use of its name runs, and is not sent at all when an
// upload of the name completed after the delete was decided. So at any time
// a name has uses running or deletes under way, never both. Owned by a
// shared pointer. Any thread: what waited runs on the thread that let it go,
// a delete on a thread of the global pool.
class RemoteNameTraffic : public std::enable_shared_from_this<RemoteNameTraffic> {
public:
    // A use of a name, from its admission to its end, or to the last copy's
    // going. A cancel of a use that waits ends it unadmitted.
    class Use final : public CancellableRequest, public std::enable_shared_from_this<Use> {
    public:
        ~Use() override;
        // Admits the use once no delete of the name is under way: admitted
        // runs then with true, at once on this thread or on the thread of
        // the last delete's answer; a cancel while it waits runs it with
        // false instead. Nothing runs for a use that ended first. Waits runs
        // first, on this thread, when the use has to wait.
        void admit(std::function<void(bool admitted)> admitted, const std::function<void()>& waits = {});
        void cancel() override;
        // The use ended; completed when it was an upload the service now has.
        void end(bool completed);

    private:
        friend class RemoteNameTraffic;
        enum class State { unasked, waiting, running, ended };
        Use(std::shared_ptr<RemoteNameTraffic> traffic, QString name);

        const std::shared_ptr<RemoteNameTraffic> m_traffic;
        const QString m_name;
        // Guarded by the traffic's mutex.
        State m_state = State::unasked;
        std::function<void(bool admitted)> m_admitted;
    };

    // When a delete was decided: the stamp of the last upload completed then.
    using Decision = quint64;
    // The delete is under way until the last copy of it goes: kept with the
    // request's completion, so that one dropped unanswered lets the name go
    // too.
    using UnderWay = std::shared_ptr<void>;

    // A use of the name, to be admitted: kept first, so that whatever ends
    // the use can find it.
    std::shared_ptr<Use> use(const QString& name);

    Decision decide();
    // Once no use of the name runs: when an upload of the name completed
    // after the decision, dropped runs; else send runs, with what keeps the
    // delete under way.
    void sendDelete(const QString& name, Decision decided, std::function<void(UnderWay)> send, std::function<void()> dropped);

private:
    struct WaitingDelete {
        Decision decided;
        std::function<void(UnderWay)> send;
        std::function<void()> dropped;
    };
    struct Name {
        int usesRunning = 0;
        int deletesUnderWay = 0;
        Decision lastCompleted = 0;
        std::vector<std::weak_ptr<Use>> waitingUses;
        std::vector<WaitingDelete> waitingDeletes;
    };

    // With the lock held: the delete goes now, under way from here, or is
    // dropped; what runs it, to run without the lock.
    std::function<void()> startDelete(const QString& name, Name& state, WaitingDelete waiting);
    void admit(const std::shared_ptr<Use>& use, std::function<void(bool admitted)> admitted, const std::function<void()>& waits);
    void useEnded(Use& use, bool completed);
    // With the lock held: drops the record of a name that holds nothing.
    void forgetIfIdle(const QString& name, const Name& state);
    void deleteAnswered(const QString& name);

    std::mutex m_mutex;
    QHash<QString, Name> m_names;
    Decision m_lastStamp = 0;
};

} // namespace orvel
