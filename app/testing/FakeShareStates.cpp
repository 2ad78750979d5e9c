/*
 * Keeps share states and upload progress in two hashes keyed by the capture's local file path.
 * Each method holds the same mutex while it reads or writes them, so the code under test may call
 * from several threads.
 */
#include "app/testing/FakeShareStates.h"

namespace orvel::testing {

ShareState FakeShareStates::state(const ScreenCapture& screenCapture) const
{
    std::lock_guard lock(m_mutex);
    return states.value(screenCapture.fileURL().toLocalFile(), ShareState::unknown);
}

std::optional<ProgressModel> FakeShareStates::progress(const ScreenCapture& screenCapture) const
{
    std::lock_guard lock(m_mutex);
    // Looked up by iterator so that a file without progress gives nullopt, distinct from one whose
    // progress is zero.
    const auto found = progresses.constFind(screenCapture.fileURL().toLocalFile());
    return found == progresses.constEnd() ? std::nullopt : std::optional(*found);
}

void FakeShareStates::setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture)
{
    std::lock_guard lock(m_mutex);
    states.insert(screenCapture->fileURL().toLocalFile(), state);
}

void FakeShareStates::setProgress(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes, double fraction)
{
    std::lock_guard lock(m_mutex);
    progresses.insert(screenCapture->fileURL().toLocalFile(), ProgressModel{totalBytes, fraction});
}

QList<QUrl> FakeShareStates::filesWithLiveLinks() const
{
    std::lock_guard lock(m_mutex);
    return filesWithLiveLinksAmong(states);
}

// Drops both entries, after which the file reads as unknown and without progress. Paths that were
// never set are passed over.
void FakeShareStates::forgetCaptures(const QList<QUrl>& fileURLs)
{
    std::lock_guard lock(m_mutex);
    for (const QUrl& url : fileURLs) {
        states.remove(url.toLocalFile());
        progresses.remove(url.toLocalFile());
    }
}

} // namespace orvel::testing
