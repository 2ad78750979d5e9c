#include "app/shell/HandOverFailure.h"

#include "app/core/system/DesktopNotificationsClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace orvel {

bool HandOverFailure::tellSignInLost(const QString& reason)
{
    DesktopNotificationsClient client(QDBusConnection::sessionBus());
    QEventLoop answered;
    bool taken = false;
    const DesktopNotification notification{
        QCoreApplication::translate("HandOverFailure", "The sign-in could not be completed"),
        QCoreApplication::translate("HandOverFailure", "Orvel is running but did not take the sign-in (%1). Quit Orvel, start it again and sign in again.")
            .arg(reason),
        std::nullopt, std::nullopt};
    client.notify(notification, [&](const Result<uint, QString>& outcome) {
        taken = outcome.isSuccess();
        answered.quit();
    });
    QTimer::singleShot(notificationBound, &answered, &QEventLoop::quit);
    answered.exec();
    return taken;
}

} // namespace orvel
