#include "app/shell/SharesNotTakenIn.h"

#include <QFileInfo>

namespace orvel {

namespace {

// A notification shows a few lines: the rest is counted.
constexpr qsizetype namedInNotification = 3;

QString quoted(const QString& text)
{
    return QStringLiteral("“%1”").arg(text);
}

} // namespace

void tellOfSharesNotTakenIn(const QStringList& files, LogService& log, UserNotificationsService& notifications)
{
    if (files.isEmpty())
        return;
    QStringList all;
    for (const QString& file : files)
        all.append(quoted(file));
    log.error(ErrorValue(QStringLiteral("Orvel ended before it took in these shared files: %1").arg(all.join(QStringLiteral(", ")))),
              {}, true, false);
    QStringList named;
    for (const QString& file : files.first(std::min(files.size(), namedInNotification)))
        named.append(quoted(QFileInfo(file).fileName()));
    QString text = named.join(QStringLiteral(", "));
    if (files.size() > namedInNotification)
        text += QStringLiteral(" and %1 more files").arg(files.size() - namedInNotification);
    notifications.showNotification(NotificationType::sharesNotTakenIn(text));
}

} // namespace orvel
