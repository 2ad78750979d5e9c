/*
 * Chooses the wording for a start that was not handed over, then shows it as a desktop
 * notification. The public method picks one of three texts from the error's kind and the
 * arguments; all of them end in one sending step, which blocks in a local event loop until the
 * server answers or the bound passes.
 */
#include "app/shell/HandOverFailure.h"

#include "app/core/system/DesktopNotificationsClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace orvel {

bool HandOverFailure::tellNotTaken(const SingleInstanceError& error, const LaunchArguments& arguments)
{
    // Size comes first: a start with a sign-in link that was too large gets the size text, not the
    // sign-in one.
    if (error.kind == SingleInstanceError::Kind::requestTooLarge)
        return tellTooLarge(error, arguments);
    if (arguments.url())
        return tellSignInLost(error.detail);
    return tellStartFailed(error);
}

bool HandOverFailure::tellTooLarge(const SingleInstanceError& error, const LaunchArguments& arguments)
{
    const QString given = QCoreApplication::translate("HandOverFailure", "This start was given more than Orvel takes at once (%1), so nothing of it was handed over.")
                              .arg(error.detail);
    // The advice on fewer files is added only when files were shared, since a long link cannot be
    // split.
    return tell(QCoreApplication::translate("HandOverFailure", "Orvel did not take this start's request"),
                arguments.sharedFiles().isEmpty()
                    ? given
                    : given + QLatin1Char(' ') + QCoreApplication::translate("HandOverFailure", "Share fewer files at a time."));
}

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
    // Only a successful answer sets the flag, so a refusal and a timeout both return false.
    client.notify(DesktopNotification{summary, body, std::nullopt, std::nullopt}, [&](const Result<uint, QString>& outcome) {
        taken = outcome.isSuccess();
        answered.quit();
    });
    // The loop is the timer's context, so an answer that comes first and ends this method drops
    // the timer with it.
    QTimer::singleShot(notificationBound, &answered, &QEventLoop::quit);
    answered.exec();
    return taken;
}

} // namespace orvel
