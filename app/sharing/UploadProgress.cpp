/*
 * Tracks uploads by key and combines their progress, weighted by file size. With sizes 100 and
 * 300, finishing the first adds 0.25 to the completed part; the second at half then adds 0.375,
 * giving 0.625. Starting or dropping an upload resets the total and the completed part but keeps
 * the others' progress.
 */
#include "app/sharing/UploadProgress.h"

#include <algorithm>
#include <cmath>

namespace orvel {

void UploadProgress::start(Upload upload, qint64 fileSize)
{
    m_running.insert(upload, Running{fileSize, 0});
    restartSum();
}

void UploadProgress::update(Upload upload, double progress)
{
    if (const auto found = m_running.find(upload); found != m_running.end())
        found->progress = progress;
}

void UploadProgress::finish(Upload upload)
{
    const auto found = m_running.constFind(upload);
    if (found == m_running.constEnd())
        return;
    // The total is left as it is, so the remaining uploads keep their weights. With a total of
    // zero there is no share to add, and the division is skipped.
    if (m_totalFileSize > 0)
        m_completed += double(found->fileSize) / double(m_totalFileSize);
    m_running.erase(found);
}

void UploadProgress::drop(Upload upload)
{
    if (m_running.remove(upload))
        restartSum();
}

void UploadProgress::restartSum()
{
    m_totalFileSize = 0;
    for (const Running& running : std::as_const(m_running))
        m_totalFileSize += running.fileSize;
    m_completed = 0;
}

double UploadProgress::fraction() const
{
    double fraction = m_completed;
    if (m_totalFileSize <= 0)
        return fraction;
    for (const Running& running : m_running)
        fraction += running.progress * double(running.fileSize) / double(m_totalFileSize);
    return fraction;
}

QString UploadProgress::text(double fraction)
{
    // The finite check comes first because clamp cannot bring a NaN into range. Truncating means
    // 0.999 shows as 99%, not 100%.
    const double shown = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return QString::number(int(std::floor(shown * 100))) + QLatin1Char('%');
}

} // namespace orvel
