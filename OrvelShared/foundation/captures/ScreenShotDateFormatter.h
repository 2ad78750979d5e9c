#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// The date and time in capture file names, "2024-03-05 at 2.07.09 PM": a
// fixed English pattern with ASCII digits and "AM"/"PM" in every locale, in
// the local time zone.
class ScreenShotDateFormatter {
public:
    QString string(const QDateTime& date) const;
};

} // namespace orvel
