/*
 * The logging overloads each build a Line and pass it to record, which appends it under the mutex.
 * The readers take the same mutex and return copies, so a result does not change while other
 * threads go on logging. Info and debug lines are stored alike and cannot be told apart later.
 */
#include "app/testing/RecordingLog.h"

#include <algorithm>

namespace orvel::testing {

void RecordingLog::error(const ErrorValue& value, const QVariantMap&, bool showInReleaseMode, bool)
{
    record({value.description, true, showInReleaseMode});
}

void RecordingLog::error(const QString& message)
{
    // This overload has no release flag to pass on, so the line counts as shown in release mode.
    record({message, true, true});
}

void RecordingLog::info(const QString& message, bool showInReleaseMode, const QVariantMap&)
{
    record({message, false, showInReleaseMode});
}

void RecordingLog::debug(const QString& message, bool showInReleaseMode)
{
    record({message, false, showInReleaseMode});
}

QStringList RecordingLog::lines() const
{
    return texts([](const Line&) { return true; });
}

QStringList RecordingLog::errors() const
{
    return texts([](const Line& line) { return line.isError; });
}

QStringList RecordingLog::messages() const
{
    return texts([](const Line& line) { return !line.isError; });
}

QList<bool> RecordingLog::releaseFlags() const
{
    std::lock_guard lock(m_mutex);
    QList<bool> flags;
    for (const Line& line : m_lines)
        flags.append(line.showInReleaseMode);
    return flags;
}

bool RecordingLog::contains(const QString& text) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const Line& line) { return line.text.contains(text); });
}

void RecordingLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

void RecordingLog::record(Line line)
{
    std::lock_guard lock(m_mutex);
    m_lines.append(std::move(line));
}

QStringList RecordingLog::texts(const std::function<bool(const Line&)>& keep) const
{
    std::lock_guard lock(m_mutex);
    QStringList kept;
    for (const Line& line : m_lines) {
        // The filter runs with the mutex held, and std::mutex is not recursive, so it must not log
        // to or query this object.
        if (keep(line))
            kept.append(line.text);
    }
    return kept;
}

} // namespace orvel::testing
