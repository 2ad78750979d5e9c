#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace orvel {

// Dates for display in the current locale and time zone: a medium date and a
// short time, with "Today" and "Yesterday" in place of recent dates
// ("Yesterday, 2:07 PM", "Mar 5, 2024, 2:07 PM").
class DisplayDateFormatter {
public:
    DisplayDateFormatter() = delete;

    static QString string(const QDateTime& date);

    // The locale's date with the month abbreviated and without the weekday.
    static QString mediumDateFormat(const QLocale& locale);
};

} // namespace orvel
