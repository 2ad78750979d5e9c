/*
 * Keeps how a share request ended and reports it through the main queue. Completing and cancelling
 * meet in one function where the first outcome wins. The mutex guards outcome and handler
 * together, so whichever comes second, the end or the handler, sends the report, and none is lost
 * or sent twice for one handler.
 */
#include "OrvelShared/foundation/share/ShareRequest.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

void report(std::function<void(const ShareRequest::Outcome&)> handler, ShareRequest::Outcome outcome)
{
    if (handler)
        MainQueue::async([handler = std::move(handler), outcome = std::move(outcome)] { handler(outcome); });
}

} // namespace

std::shared_ptr<ShareRequest> ShareRequest::withFileReferences(const QStringList& references)
{
    ShareInputItem item;
    for (const QString& reference : references)
        item.attachments.append(ShareItemProvider::fileReference(reference));
    return std::make_shared<ShareRequest>(QList<ShareInputItem>{item});
}

void ShareRequest::completeRequest()
{
    finish(Outcome{});
}

void ShareRequest::cancelRequest(const ShareFailure& failure, QList<SharedFileNotTaken> notTaken)
{
    finish(Outcome{failure, std::move(notTaken)});
}

std::optional<ShareRequest::Outcome> ShareRequest::outcome() const
{
    std::lock_guard lock(m_mutex);
    return m_outcome;
}

void ShareRequest::setFinishedHandler(std::function<void(const Outcome&)> handler)
{
    std::unique_lock lock(m_mutex);
    if (!m_outcome) {
        m_finishedHandler = std::move(handler);
        return;
    }
    // Copied under the lock, so that reporting needs no lock held.
    const Outcome outcome = *m_outcome;
    lock.unlock();
    report(std::move(handler), outcome);
}

void ShareRequest::finish(Outcome outcome)
{
    std::unique_lock lock(m_mutex);
    // A cancel after a completion, or the reverse, stops here and reports nothing.
    if (m_outcome)
        return;
    m_outcome = outcome;
    std::function<void(const Outcome&)> handler = std::move(m_finishedHandler);
    lock.unlock();
    report(std::move(handler), std::move(outcome));
}

} // namespace orvel
