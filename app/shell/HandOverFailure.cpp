#include "app/shell/HandOverFailure.h"

#include "app/core/system/DesktopNotificationsClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace orvel {

bool HandOverFailure::tellSignInLost(const QString& reason)
{
    return tell(QCoreApplication::translate("HandOverFailure", "The sign-in could not be completed"),
                QCoreApplication::translate("HandOverFailure", "Orvel is running but did not take the sign-in (%1). Quit Orvel, start it again and sign in again.")
                    .arg(reason));
}

bool HandOverFailure::tellStartFailed(const SingleInstanceError& error)
{
    const QString summary = error.kind == SingleInstanceError::Kind::instanceEnding
        ? QCoreApplication::translate("HandOverFailure", "Orvel is still ending")
        : QCoreApplication::translate("HandOverFailure", "Orvel did not take this start's request");
    return tell(summary, error.description());
}

bool HandOverFailure::tell(const QString& summary, const QString& body)
{
    DesktopNotificationsClient client(QDBusConnection::sessionBus());
    QEventLoop answered;
    bool taken = false;
    client.notify(DesktopNotification{summary, body, std::nullopt, std::nullopt}, [&](const Result<uint, QString>& outcome) {
        taken = outcome.isSuccess();
        answered.quit();
    });
    QTimer::singleShot(notificationBound, &answered, &QEventLoop::quit);
    answered.exec();
    return taken;
}

} // namespace orvel
