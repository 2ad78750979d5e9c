/*
 * Keeps, under one mutex, a record per name of the uses and deletes that run or wait. A use is
 * admitted at once or parked until deleteAnswered finds no delete left under way; a delete starts
 * at once or is parked until useEnded finds no use left running. Callbacks are collected under the
 * lock and called after it is released, because they may come back into this class and the mutex
 * is not recursive.
 */
#include "OrvelShared/cloud/RemoteNameTraffic.h"

#include <QThreadPool>

namespace orvel {

RemoteNameTraffic::Use::Use(std::shared_ptr<RemoteNameTraffic> traffic, QString name)
    : m_traffic(std::move(traffic)), m_name(std::move(name))
{
}

RemoteNameTraffic::Use::~Use()
{
    // Does nothing after an explicit end; otherwise a use that is let go would block the deletes
    // of its name for good.
    end(false);
}

void RemoteNameTraffic::Use::admit(std::function<void(bool admitted)> admitted, const std::function<void()>& waits)
{
    m_traffic->admit(shared_from_this(), std::move(admitted), waits);
}

void RemoteNameTraffic::Use::cancel()
{
    std::function<void(bool)> admitted;
    {
        const std::lock_guard lock(m_traffic->m_mutex);
        if (m_state != State::waiting)
            return;
        m_state = State::ended;
        admitted = std::exchange(m_admitted, {});
    }
    // Taking the callback out under the lock means that either this or deleteAnswered runs it, not
    // both.
    if (admitted)
        admitted(false);
}

void RemoteNameTraffic::Use::end(bool completed)
{
    m_traffic->useEnded(*this, completed);
}

std::shared_ptr<RemoteNameTraffic::Use> RemoteNameTraffic::use(const QString& name)
{
    // The constructor is private, so make_shared could not reach it.
    return std::shared_ptr<Use>(new Use(shared_from_this(), name));
}

void RemoteNameTraffic::admit(const std::shared_ptr<Use>& use, std::function<void(bool admitted)> admitted,
                              const std::function<void()>& waits)
{
    {
        std::unique_lock lock(m_mutex);
        if (use->m_state != Use::State::unasked)
            return;
        Name& state = m_names[use->m_name];
        // Only deletes under way hold a use back. One still waiting does not, so new uses can keep
        // it waiting longer.
        if (state.deletesUnderWay > 0) {
            use->m_state = Use::State::waiting;
            use->m_admitted = std::move(admitted);
            state.waitingUses.push_back(use);
            lock.unlock();
            if (waits)
                waits();
            return;
        }
        ++state.usesRunning;
        use->m_state = Use::State::running;
    }
    admitted(true);
}

RemoteNameTraffic::Decision RemoteNameTraffic::decide()
{
    const std::lock_guard lock(m_mutex);
    return m_lastStamp;
}

void RemoteNameTraffic::sendDelete(const QString& name, Decision decided, std::function<void(UnderWay)> send,
                                   std::function<void()> dropped)
{
    std::function<void()> start;
    {
        const std::lock_guard lock(m_mutex);
        Name& state = m_names[name];
        WaitingDelete waiting{decided, std::move(send), std::move(dropped)};
        if (state.usesRunning > 0) {
            state.waitingDeletes.push_back(std::move(waiting));
            return;
        }
        start = startDelete(name, state, std::move(waiting));
    }
    // Runs on the caller's thread, unlike a delete that had to wait.
    if (start)
        start();
}

// Stamps are shared by all names. Say a delete is decided at stamp 4: if this name's upload then
// completes as 5, the delete is dropped, but if 5 went to another name, this one's lastCompleted
// is still at most 4 and the delete is sent.
std::function<void()> RemoteNameTraffic::startDelete(const QString& name, Name& state, WaitingDelete waiting)
{
    // The file is wanted again since the decision.
    if (state.lastCompleted > waiting.decided)
        return std::move(waiting.dropped);
    ++state.deletesUnderWay;
    // The pointer is null, yet its deleter still runs when the last copy goes, and that is what
    // reports the delete as answered. It also keeps this object alive until then.
    UnderWay underWay(nullptr, [self = shared_from_this(), name](void*) { self->deleteAnswered(name); });
    // Moving the token out leaves no copy in the closure, so only the receiver of send decides how
    // long the delete stays under way. The closure can therefore be called only once.
    return [send = std::move(waiting.send), underWay = std::move(underWay)]() mutable { send(std::move(underWay)); };
}

void RemoteNameTraffic::useEnded(Use& use, bool completed)
{
    std::vector<std::function<void()>> starts;
    {
        const std::lock_guard lock(m_mutex);
        // The exchange lets a use end once, so that end(true) followed by the destructor does not
        // lower usesRunning twice.
        const Use::State was = std::exchange(use.m_state, Use::State::ended);
        if (was == Use::State::ended)
            return;
        // A waiting use that is ended loses its callback unrun, whereas cancel runs it with false.
        use.m_admitted = {};
        Name& state = m_names[use.m_name];
        if (was == Use::State::unasked)
            return;
        if (was == Use::State::waiting) {
            // When the destructor calls, the use's own weak pointer no longer locks, so it is
            // found by being expired.
            std::erase_if(state.waitingUses, [&](const std::weak_ptr<Use>& waiting) {
                const std::shared_ptr<Use> held = waiting.lock();
                return !held || held.get() == &use;
            });
            return;
        }
        if (completed)
            state.lastCompleted = ++m_lastStamp;
        if (--state.usesRunning > 0)
            return;
        for (WaitingDelete& waiting : std::exchange(state.waitingDeletes, {}))
            starts.push_back(startDelete(use.m_name, state, std::move(waiting)));
        // Must come last, as it may remove the record that state refers to.
        forgetIfIdle(use.m_name, state);
    }
    // Off the thread that ended the use, which may wait for nothing: a
    // delete checks the links of the captures, reading their files.
    for (std::function<void()>& start : starts) {
        if (start)
            QThreadPool::globalInstance()->start(std::move(start));
    }
}

void RemoteNameTraffic::forgetIfIdle(const QString& name, const Name& state)
{
    // A name no upload completed under is as good as unknown: every name a
    // look at the library asks about need not stay.
    if (state.usesRunning == 0 && state.deletesUnderWay == 0 && state.lastCompleted == 0 && state.waitingUses.empty()
        && state.waitingDeletes.empty())
        m_names.remove(name);
}

void RemoteNameTraffic::deleteAnswered(const QString& name)
{
    std::vector<std::function<void(bool)>> admitted;
    {
        const std::lock_guard lock(m_mutex);
        Name& state = m_names[name];
        // Several deletes of a name can be under way together; waiting uses go on after the last
        // one.
        if (--state.deletesUnderWay > 0)
            return;
        for (const std::weak_ptr<Use>& waiting : std::exchange(state.waitingUses, {})) {
            const std::shared_ptr<Use> use = waiting.lock();
            // A cancelled use stays in the list until here and is passed over.
            if (!use || use->m_state != Use::State::waiting)
                continue;
            use->m_state = Use::State::running;
            ++state.usesRunning;
            admitted.push_back(std::exchange(use->m_admitted, {}));
        }
        forgetIfIdle(name, state);
    }
    for (const std::function<void(bool)>& admit : admitted) {
        if (admit)
            admit(true);
    }
}

} // namespace orvel
