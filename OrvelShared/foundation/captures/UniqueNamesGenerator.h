#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace orvel {

// Makes a file name that differs from every earlier one made from the same
// name, by stamping it with the current time: photo.png becomes
// photo_744987600.512.png, the seconds since 1 January 2001 (UTC). It does not
// look at the file system.
class UniqueNamesGenerator {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit UniqueNamesGenerator(Clock clock = std::chrono::system_clock::now) : m_clock(std::move(clock)) {}

    // The URL's last path component without its extension, "_" and the time
    // stamp, then a dot and the extension (a name without extension ends in
    // the dot).
    QString uniqueLastPathComponentName(const QUrl& url) const;

    // The seconds as the shortest decimal text that reads back to the same
    // double, always with a fractional part ("12.0", "744987600.512").
    static QString decimalText(double seconds);

private:
    Clock m_clock;
};

} // namespace orvel
