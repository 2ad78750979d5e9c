/*
 * Forwards the recorded time to the status item, which is held weakly and locked for each call, so
 * calls made after it is gone do nothing.
 */
#include "app/menubar/RecordingTimerPresenter.h"

#include "app/menubar/StatusItemService.h"

namespace orvel {

RecordingTimerPresenter::RecordingTimerPresenter(std::weak_ptr<StatusItemService> statusItemService)
    : m_statusItemService(std::move(statusItemService))
{
}

void RecordingTimerPresenter::showTime(const QString& text)
{
    const std::shared_ptr<StatusItemService> statusItem = m_statusItemService.lock();
    if (!statusItem)
        return;
    // Switching this on clears the shown title, so doing it at every tick would blank the time
    // before the deferred title lands.
    if (!statusItem->ignoreProgressUpdates())
        statusItem->setIgnoreProgressUpdates(true);
    statusItem->setTitle(text);
}

void RecordingTimerPresenter::showPaused(const QString& text)
{
    if (const std::shared_ptr<StatusItemService> statusItem = m_statusItemService.lock())
        statusItem->setPausedTitle(text);
}

void RecordingTimerPresenter::reset()
{
    const std::shared_ptr<StatusItemService> statusItem = m_statusItemService.lock();
    if (!statusItem)
        return;
    statusItem->setTitle(std::nullopt);
    statusItem->setIgnoreProgressUpdates(false);
}

} // namespace orvel
