/*
 * Passes the program's calls on to the view model: a share is wrapped in a request first, while
 * the wait at the end and the leftovers go straight through.
 */
#include "OrvelShared/foundation/share/ShareIntake.h"

#include "OrvelShared/foundation/share/ShareViewModel.h"

namespace orvel {

void ShareIntake::share(const QStringList& fileReferences, std::function<void(const ShareRequest::Outcome&)> finished)
{
    const std::shared_ptr<ShareRequest> request = ShareRequest::withFileReferences(fileReferences);
    // Set before the hand-over, so the handler is in place however soon the request ends.
    request->setFinishedHandler(std::move(finished));
    ShareViewModel::create()->takeIn(request);
}

void ShareIntake::finishBeforeQuit(std::chrono::steady_clock::time_point deadline)
{
    ShareViewModel::finishQueuedWork(deadline);
}

void ShareIntake::takeInLeftovers(std::function<void(const ShareLeftovers::Report&)> told)
{
    ShareViewModel::takeInLeftovers(FileStorage(), std::move(told));
}

} // namespace orvel
