#include "app/shell/SettingsNotSaved.h"

namespace orvel {

void tellWhenSettingsAreNotSaved(const UserDefaults& settings, const QObject& context,
                                 std::function<UserNotificationsService&()> notifications)
{
    if (const std::optional<QString>& failure = settings.fileLeftAloneFailure())
        notifications().showNotification(NotificationType::settingsNotSaved(*failure));
    // The store signals from its writer's thread; the notification goes out
    // on the context's.
    QObject::connect(&settings, &UserDefaults::writeFailed, &context,
                     [notifications = std::move(notifications)](const QString& failure) {
                         notifications().showNotification(NotificationType::settingsNotSaved(failure));
                     });
}

} // namespace orvel
