/*
 * Builds the display text from a day part and a short time part, both in the default locale, with
 * the day part falling back to a shortened long date format.
 */
#include "OrvelShared/foundation/captures/DisplayDateFormatter.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orvel {

namespace {

QString dayText(const QDate& day, const QLocale& locale)
{
    const QDate today = QDate::currentDate();
    if (day == today)
        return QCoreApplication::translate("DisplayDateFormatter", "Today");
    if (day == today.addDays(-1))
        return QCoreApplication::translate("DisplayDateFormatter", "Yesterday");
    return locale.toString(day, DisplayDateFormatter::mediumDateFormat(locale));
}

} // namespace

QString DisplayDateFormatter::string(const QDateTime& date)
{
    const QLocale locale;
    // Converted before the day is taken: 23:30 UTC is already the next day at UTC+2.
    const QDateTime local = date.toLocalTime();
    return QStringLiteral("%1, %2").arg(dayText(local.date(), locale), locale.toString(local.time(), QLocale::ShortFormat));
}

QString DisplayDateFormatter::mediumDateFormat(const QLocale& locale)
{
    // The long format with its weekday (and the separator that goes with it)
    // removed and the month name shortened.
    static const QRegularExpression weekday(QStringLiteral("\\s*[,.]?\\s*dddd[,.]?\\s*"));
    // For example, "dddd, MMMM d, yyyy" becomes " MMMM d, yyyy", then " MMM d, yyyy", and trimming
    // removes the leading space.
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QStringLiteral(" "));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace orvel
