/*
 * Formats capture times for file names, using dots in the time instead of colons.
 */
#include "OrvelShared/foundation/captures/ScreenShotDateFormatter.h"

#include <QLocale>

namespace orvel {

QString ScreenShotDateFormatter::string(const QDateTime& date) const
{
    // With AP, h counts from 1 to 12: 00:05:03 becomes "12.05.03 AM".
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' h.mm.ss AP"));
}

} // namespace orvel
