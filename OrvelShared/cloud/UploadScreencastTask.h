#pragma once

#include "OrvelShared/cloud/ShareResourceType.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "OrvelShared/cloud/UploadTask.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/files/LocalFilesService.h"

#include "Platform/container/ServiceContainer.h"

#include <QHash>
#include <QList>

namespace orvel {

enum class UploadScreencastTaskError { screencastFileSizeUnknown, screencastThumbnailFileSizeUnknown, screencastHtmlFileSizeUnknown };

// A recording goes up as three files, each after the previous one ended:
// its viewer page, its preview image and the movie. The first failure or a
// cancel stops the rest; the delegate hears one combined progress, weighted
// by file size, and one outcome. Holds its worker thread for the whole run.
class UploadScreencastTask final : public UploadTask, public ScreenCaptureTask {
public:
    static Result<std::shared_ptr<UploadScreencastTask>, UploadScreencastTaskError> make(
        Screencast screencast, QUrl screencastPublicURL, QUrl htmlLocalURL, QUrl htmlPublicURL, const LocalFilesService& fileService);

    const Screencast& screencast() const { return m_screencast; }
    // The movie's share URL as the caller made it.
    const QUrl& screencastPublicURL() const { return m_screencastPublicURL; }
    // The three sizes together.
    qint64 fileSize() const override { return m_screencastFileSize + m_thumbnailFileSize + m_htmlFileSize; }
    const ScreenCapture& screenCapture() const override { return m_screencast; }
    void cancel() override { Operation::cancel(); }

protected:
    void main() override;

private:
    struct File {
        UploadTaskComponents components;
        ShareResourceType type;
    };

    UploadScreencastTask(Screencast screencast, QUrl screencastPublicURL, QUrl htmlLocalURL, QUrl htmlPublicURL,
                         qint64 screencastFileSize, qint64 thumbnailFileSize, qint64 htmlFileSize);

    // In the order of upload: page, preview, movie. None when an address is missing.
    std::optional<QList<File>> makeUploadComponents() const;
    // On the thread that sends the current file.
    void handleProgress(const QString& remoteName, double progress);
    // What ended the run, if anything; sets the outcome.
    bool shouldStop(const UploadTaskResult& result);
    void report(qint64 durationMilliseconds);

    Injected<ShareURLHelperService> m_shareURLHelperService{QStringLiteral("shareURLHelperService")};
    const Screencast m_screencast;
    const QUrl m_screencastPublicURL;
    const QUrl m_htmlLocalURL;
    const QUrl m_htmlPublicURL;
    const qint64 m_screencastFileSize;
    const qint64 m_thumbnailFileSize;
    const qint64 m_htmlFileSize;
    // Filled before the first request; then read where the files are sent.
    QHash<QString, qint64> m_fileSizes;
    // Only on the thread that sends the current file: one at a time.
    QHash<QString, double> m_progress;
    bool m_taskCancelled = false;
    std::optional<CloudError> m_uploadError;
};

} // namespace orvel
