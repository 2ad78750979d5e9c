/*
 * Ties the action's triggered signal to the handler. It is called without a check, so it must not
 * be empty.
 */
#include "app/sharing/OrvelSharingService.h"

namespace orvel {

OrvelSharingService::OrvelSharingService(const QString& title, const QIcon& image, std::function<void()> handler,
                                         QObject* parent)
    : QAction(image, title, parent)
{
    connect(this, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

} // namespace orvel
