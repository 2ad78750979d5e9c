#pragma once

#include "app/sharing/ShareStatesDelegate.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvel {

// The upload and link states of the library's captures, by file path, and
// the progress of running uploads. Tells its delegate (the capture store)
// when a state or a progress changes. Any thread.
class ShareStatesService {
public:
    virtual ~ShareStatesService() = default;

    // Held weakly.
    virtual void setDelegate(std::weak_ptr<ShareStatesDelegate> delegate) = 0;

    // The state recorded for the capture's file; unknown when there is none.
    virtual ShareState state(const ScreenCapture& screenCapture) const = 0;
    // The progress of the capture's upload, while one is recorded.
    virtual std::optional<ProgressModel> progress(const ScreenCapture& screenCapture) const = 0;
    // Records the capture's state and tells the delegate. Any state but
    // uploading ends the capture's progress.
    virtual void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) = 0;
    // Records how far the capture's upload has got and tells the delegate.
    virtual void setProgress(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes, double fraction) = 0;
    // The files whose links lead to their uploads: uploaded, or on the way.
    virtual QList<QUrl> filesWithLiveLinks() const = 0;
    // The files are gone from the library: their records go too, so that a
    // later file at one of these paths starts unknown instead of inheriting
    // a link to other content.
    virtual void forgetCaptures(const QList<QUrl>& fileURLs) = 0;

    void setPreparingState(const std::shared_ptr<ScreenCapture>& screenCapture)
    {
        setState(ShareState::preparingForUploading, screenCapture);
    }

protected:
    // The files of those states, by path, whose links lead to their uploads.
    static QList<QUrl> filesWithLiveLinksAmong(const QHash<QString, ShareState>& states)
    {
        QList<QUrl> files;
        for (auto record = states.constBegin(); record != states.constEnd(); ++record) {
            if (linkLeadsToTheFile(record.value()))
                files.append(QUrl::fromLocalFile(record.key()));
        }
        return files;
    }
};

} // namespace orvel
