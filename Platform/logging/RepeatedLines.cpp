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

std::optional<QString> RepeatedLines::pass(const QString& messageKey, const QString& line)
{
    const auto now = m_clock();
    if (m_messages.size() >= kRememberedMessages && !m_messages.contains(messageKey))
        forgetQuietMessages(now);
    Message& message = m_messages[messageKey];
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
