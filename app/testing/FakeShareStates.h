#pragma once

#include "app/sharing/ShareStatesService.h"

#include <QHash>
#include <QString>

#include <mutex>

namespace orvel::testing {

// Share states and upload progress as the test sets them, by local file
// path; records every state set. A file without a state is unknown, as in
// the real store. The store asks from its own queue.
class FakeShareStates final : public ShareStatesService {
public:
    void setDelegate(std::weak_ptr<ShareStatesDelegate>) override {}
    ShareState state(const ScreenCapture& screenCapture) const override;
    std::optional<ProgressModel> progress(const ScreenCapture& screenCapture) const override;
    void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void setProgress(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes, double fraction) override;
    QList<QUrl> filesWithLiveLinks() const override;
    void forgetCaptures(const QList<QUrl>& fileURLs) override;

    // Set these before the code under test runs.
    QHash<QString, ShareState> states;
    QHash<QString, ProgressModel> progresses;

private:
    mutable std::mutex m_mutex;
};

} // namespace orvel::testing
