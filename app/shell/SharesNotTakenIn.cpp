/*
 * Turns lists of shared files that were not taken into log lines and at most one notification a
 * call. Each notification's list passes through one shortening step, while the log line for files
 * lost at a run's end has them all. The outcome of a request hands its files on to
 * tellOfSharesNotTaken, and items left alone are first filtered through ToldOnce.
 */
#include "app/shell/SharesNotTakenIn.h"

#include "OrvelShared/foundation/defaults/ToldOnce.h"
#include "OrvelShared/foundation/share/ShareExtensionError.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include <QFileInfo>

namespace orvel {

namespace {

// A notification shows a few lines: the rest is counted.
constexpr qsizetype namedInNotification = 3;

QString quoted(const QString& text)
{
    return QStringLiteral("“%1”").arg(text);
}

// The first few of the texts and how many more.
QString firstFewAndHowManyMore(const QStringList& texts)
{
    // The minimum keeps first() within a shorter list. Five texts give three names and " and 2
    // more files", four give " and 1 more file".
    QString named = texts.first(std::min(texts.size(), namedInNotification)).join(QStringLiteral(", "));
    if (texts.size() > namedInNotification)
        named += texts.size() - namedInNotification == 1
            ? QStringLiteral(" and 1 more file")
            : QStringLiteral(" and %1 more files").arg(texts.size() - namedInNotification);
    return named;
}

} // namespace

void tellOfSharesNotTakenIn(const QStringList& files, LogService& log, UserNotificationsService& notifications)
{
    if (files.isEmpty())
        return;
    QStringList all;
    for (const QString& file : files)
        all.append(quoted(file));
    // The log gets the full paths, the notification below only the file names.
    log.error(ErrorValue(QStringLiteral("Orvel ended before it took in these shared files: %1").arg(all.join(QStringLiteral(", ")))),
              {}, true, false);
    QStringList named;
    for (const QString& file : files)
        named.append(quoted(QFileInfo(file).fileName()));
    notifications.showNotification(NotificationType::sharesNotTakenIn(firstFewAndHowManyMore(named)));
}

void tellOfSharesNotTaken(const QList<SharedFileNotTaken>& files, UserNotificationsService& notifications)
{
    if (files.isEmpty())
        return;
    QStringList named;
    // Both values go into one arg() call, so a "%2" within a file name is not taken for the
    // reason's place.
    for (const SharedFileNotTaken& file : files)
        named.append(QStringLiteral("%1 (%2)").arg(quoted(QFileInfo(file.file).fileName()), file.reason));
    notifications.showNotification(NotificationType::sharesNotTaken(
        Strings::text(QStringLiteral("sharing_files_not_taken_format")).arg(firstFewAndHowManyMore(named))));
}

void tellOfShareOutcome(const ShareRequest::Outcome& outcome, LogService& log, UserNotificationsService& notifications)
{
    if (!outcome.failure)
        return;
    // Without files the call below returns at once, so a failure is told either here or there, not
    // twice.
    if (outcome.notTaken.isEmpty())
        log.error(ErrorValue(localizedDescription(*outcome.failure)), {}, true, false);
    tellOfSharesNotTaken(outcome.notTaken, notifications);
}

void tellOfShareItemsLeftAlone(const QStringList& items, UserDefaults& settings, UserNotificationsService& notifications)
{
    const QStringList untold = ToldOnce(settings, QStringLiteral("shareItemsLeftAloneTold")).untold(items);
    if (untold.isEmpty())
        return;
    notifications.showNotification(NotificationType::sharesNotTaken(
        Strings::text(QStringLiteral("sharing_items_left_alone_format")).arg(firstFewAndHowManyMore(untold))));
}

} // namespace orvel
