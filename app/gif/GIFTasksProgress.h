#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// The conversions in progress, each with how far it has got, and how far they
// have got together: the mean of their progress. Used from one thread.
class GIFTasksProgress {
public:
    // Each gives the number of conversions afterwards.
    int add(const QString& taskId);
    int remove(const QString& taskId);

    // Records that the conversion reached `time` of a movie lasting
    // `duration` seconds and gives the combined progress, from 0 to 1; none
    // for a conversion that is no longer in progress. A movie of unknown
    // length (not above zero, or not a number) leaves its conversion where it
    // was.
    std::optional<double> update(const QString& taskId, double time, double duration);

    // The fraction of the movie converted, from 0 to 1; none when the length
    // is unknown.
    static std::optional<double> progress(double time, double duration);

private:
    struct CurrentTask {
        QString taskId;
        double progress = 0;
    };

    std::vector<CurrentTask> m_tasks;
};

} // namespace orvel
