/*
 * Makes a decode wait until its bytes fit beside those already held, and gives them back when its
 * Share is destroyed.
 */
#include "app/library/ThumbnailDecodeBudget.h"

namespace orvel {

ThumbnailDecodeBudget::Share::~Share()
{
    if (m_budget)
        m_budget->giveBack(m_bytes);
}

ThumbnailDecodeBudget::Share ThumbnailDecodeBudget::take(qint64 bytes)
{
    std::unique_lock lock(m_mutex);
    m_givenBack.wait(lock, [&] { return m_held + counted(bytes) <= m_bytes; });
    m_held += counted(bytes);
    return Share(*this, bytes);
}

qint64 ThumbnailDecodeBudget::heldBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_held;
}

void ThumbnailDecodeBudget::giveBack(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_held -= counted(bytes);
    }
    // Wakes every waiter, since they wait for different amounts and a single one woken might still
    // not fit.
    m_givenBack.notify_all();
}

} // namespace orvel
