/*
 * Reports a settings file that was set aside, to the log with both paths and to the user with the
 * kept one; without a kept path it does nothing.
 */
#include "app/shell/SettingsSetAside.h"

namespace orvel {

void tellOfSettingsSetAside(const UserDefaults& settings, LogService& log, UserNotificationsService& notifications)
{
    const std::optional<QString>& keptPath = settings.setAsidePath();
    if (!keptPath)
        return;
    log.error(ErrorValue(QStringLiteral("The settings file %1 could not be read; it was kept as %2 and the defaults apply")
                             .arg(settings.filePath(), *keptPath)),
              {}, true, false);
    notifications.showNotification(NotificationType::settingsSetAside(*keptPath));
}

} // namespace orvel
