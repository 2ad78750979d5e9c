#pragma once

#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/files/AtomicFile.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>
#include <optional>

namespace orvel {

// The share states, kept in share_states.json: a compact JSON array of
// {"id": <file path>, "state": <raw state>}, rewritten in one step after
// changes, in the order of the changes, on a queue of its own; changes that
// come while a write waits for its turn go into that write. An
// upload that was running or being prepared when the program ended reads
// back as error. A file that is no such array is set aside and a new, empty
// one is started; a file that cannot be read is left alone and the states
// live in memory only. Progress is never written. Errors are recorded
// silently: the share manager tells the user.
class ShareStatesManager final : public ShareStatesService {
public:
    // Reads the file at once, so that the first question is answered from
    // it; none keeps the states in memory only.
    explicit ShareStatesManager(std::optional<QString> statesFilePath);
    // share_states.json in the internal folder.
    ShareStatesManager();

    void setDelegate(std::weak_ptr<ShareStatesDelegate> delegate) override;
    ShareState state(const ScreenCapture& screenCapture) const override;
    std::optional<ProgressModel> progress(const ScreenCapture& screenCapture) const override;
    void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void setProgress(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes, double fraction) override;
    QList<QUrl> filesWithLiveLinks() const override;
    void forgetCaptures(const QList<QUrl>& fileURLs) override;

    // The file's content for the states.
    static QByteArray encode(const QHash<QString, ShareState>& states);
    // The states of the file's content; none unless all of it is valid.
    static std::optional<QHash<QString, ShareState>> decode(const QByteArray& content);

private:
    static std::optional<QString> internalStatesFilePath();
    void load();
    void saveLater();
    std::shared_ptr<ShareStatesDelegate> delegate() const;

    Injected<LogService> m_logService{QStringLiteral("logService")};
    std::optional<AtomicFile> m_file;
    mutable std::mutex m_mutex;
    QHash<QString, ShareState> m_states;
    QHash<QString, ProgressModel> m_progress;
    std::weak_ptr<ShareStatesDelegate> m_delegate;
    // A write is queued that has not taken its content yet.
    std::atomic<bool> m_writeWaiting = false;
    // Last: its work uses the members above and runs out before they go.
    SerialQueue m_queue{QStringLiteral("com.fernwoodworks.Orvel.ShareStatesServiceQueue")};
};

} // namespace orvel
