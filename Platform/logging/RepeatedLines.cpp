#include "Platform/logging/RepeatedLines.h"

namespace orvel {

namespace {

// Past this many messages, those that were quiet for a while are forgotten.
constexpr qsizetype kRememberedMessages = 256;

} // namespace

RepeatedLines::RepeatedLines(int linesPerWhile, std::chrono::steady_clock::duration whileLong, Clock clock)
    : m_linesPerWhile(linesPerWhile), m_while(whileLong), m_clock(std::move(clock))
{
}

// A key of the caller's may point into text that goes away while the message
// is remembered: a literal of a module that is unloaded once unused, which
// a later lookup would read. A new key is kept in memory of its own.
QString RepeatedLines::ownedKey(const QString& messageKey)
{
    return QString(messageKey.constData(), messageKey.size());
}

std::optional<QString> RepeatedLines::pass(const QString& messageKey, const QString& line)
{
    const auto now = m_clock();
    auto known = m_messages.find(messageKey);
    if (known == m_messages.end()) {
        if (m_messages.size() >= kRememberedMessages)
            forgetQuietMessages(now);
        known = m_messages.insert(ownedKey(messageKey), Message{});
    }
    Message& message = known.value();
    if (message.written > 0 && now - message.whileStarted >= m_while) {
        const int leftOut = message.leftOut;
        message = Message{now, 1, 0};
        if (leftOut == 0)
            return line;
        return QStringLiteral("%1 (%2 more like it left out)").arg(line, QString::number(leftOut));
    }
    if (message.written == 0)
        message.whileStarted = now;
    if (message.written < m_linesPerWhile) {
        ++message.written;
        return line;
    }
    ++message.leftOut;
    return std::nullopt;
}

void RepeatedLines::forgetQuietMessages(std::chrono::steady_clock::time_point now)
{
    m_messages.removeIf([&](QHash<QString, Message>::iterator entry) {
        return entry.value().leftOut == 0 && now - entry.value().whileStarted >= m_while;
    });
}

} // namespace orvel
