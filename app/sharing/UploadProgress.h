#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace orvel {

// The combined progress of the running uploads, each weighted by its size.
// A finished upload's share stays counted against the same total, so the
// fraction keeps rising while others run; an upload that starts, fails or
// is cancelled restarts the sum from the uploads then running, so the
// fraction may drop when one joins. Not thread-safe.
class UploadProgress {
public:
    using Upload = const void*;

    void start(Upload upload, qint64 fileSize);
    void update(Upload upload, double progress);
    void finish(Upload upload);
    // Failed or cancelled.
    void drop(Upload upload);

    qsizetype runningCount() const { return m_running.size(); }
    double fraction() const;
    // "37%": the fraction held to 0…1 (0 when it is no number), truncated.
    static QString text(double fraction);

private:
    struct Running {
        qint64 fileSize = 0;
        double progress = 0;
    };
    void restartSum();

    QHash<Upload, Running> m_running;
    qint64 m_totalFileSize = 0;
    double m_completed = 0;
};

} // namespace orvel
