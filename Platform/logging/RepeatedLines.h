#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvel {

// Keeps a library that repeats itself from filling the log: of each message,
// told by its key, only the first few lines in a while are written. The
// others are counted, and the next line of that message written once the
// while has passed says how many were left out. Not thread-safe.
class RepeatedLines {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int defaultLinesPerWhile = 5;
    static constexpr std::chrono::seconds defaultWhile{10};

    explicit RepeatedLines(int linesPerWhile = defaultLinesPerWhile,
                           std::chrono::steady_clock::duration whileLong = defaultWhile,
                           Clock clock = &std::chrono::steady_clock::now);

    // The line to write, or none when it is left out.
    std::optional<QString> pass(const QString& messageKey, const QString& line);

private:
    struct Message {
        std::chrono::steady_clock::time_point whileStarted;
        int written = 0;
        int leftOut = 0;
    };

    void forgetQuietMessages(std::chrono::steady_clock::time_point now);
    static QString ownedKey(const QString& messageKey);

    int m_linesPerWhile;
    std::chrono::steady_clock::duration m_while;
    Clock m_clock;
    QHash<QString, Message> m_messages;
};

} // namespace orvel
