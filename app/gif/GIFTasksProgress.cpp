/*
 * Keeps a flat list of conversions, searched by identifier, and works out the mean anew at each
 * update. A new conversion counts as 0, so adding one can pull the mean back.
 */
#include "app/gif/GIFTasksProgress.h"

#include <algorithm>
#include <cmath>

namespace orvel {

int GIFTasksProgress::add(const QString& taskId)
{
    m_tasks.push_back(CurrentTask{taskId, 0});
    return int(m_tasks.size());
}

int GIFTasksProgress::remove(const QString& taskId)
{
    // Entries sharing the identifier all go at once; an unknown one changes nothing.
    std::erase_if(m_tasks, [&](const CurrentTask& task) { return task.taskId == taskId; });
    return int(m_tasks.size());
}

std::optional<double> GIFTasksProgress::update(const QString& taskId, double time, double duration)
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [&](const CurrentTask& task) { return task.taskId == taskId; });
    if (found == m_tasks.end())
        return std::nullopt;
    if (const std::optional<double> taskProgress = progress(time, duration))
        found->progress = *taskProgress;
    double combined = 0;
    // Conversions at 0.5, 1 and 0 give 0.5. The list holds at least the one found above, so the
    // division is never by zero.
    for (const CurrentTask& task : m_tasks)
        combined += task.progress / double(m_tasks.size());
    return combined;
}

std::optional<double> GIFTasksProgress::progress(double time, double duration)
{
    if (!std::isfinite(duration) || duration <= 0 || std::isnan(time))
        return std::nullopt;
    return std::clamp(time / duration, 0.0, 1.0);
}

} // namespace orvel
