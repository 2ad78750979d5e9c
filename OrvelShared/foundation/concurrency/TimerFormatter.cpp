/*
 * Splits seconds into minutes and a remainder: 3725 gives 62 and 5, shown as "62:05".
 */
#include "OrvelShared/foundation/concurrency/TimerFormatter.h"

namespace orvel {

QString TimerFormatter::formattedTimeString(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds - 60 * minutes;
    return QString::asprintf("%02d:%02d", minutes, rest);
}

} // namespace orvel
