#pragma once

#include "app/sharing/ShareStatesDelegate.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// The upload and link states of the library's captures, by file path. Tells
// its delegate (the capture store) when a state changes.
class ShareStatesService {
public:
    virtual ~ShareStatesService() = default;

    // Held weakly.
    virtual void setDelegate(std::weak_ptr<ShareStatesDelegate> delegate) = 0;

    // The state recorded for the capture's file; unknown when there is none.
    virtual ShareState state(const ScreenCapture& screenCapture) const = 0;
    // The progress of the capture's upload, when one is recorded.
    virtual std::optional<ProgressModel> progress(const ScreenCapture& screenCapture) const = 0;
    // Records the capture's state and tells the delegate. Any thread.
    virtual void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) = 0;

    void setPreparingState(const std::shared_ptr<ScreenCapture>& screenCapture)
    {
        setState(ShareState::preparingForUploading, screenCapture);
    }
};

// Until uploads land, states live in memory only and no progress is known.
class ShareStatesManager final : public ShareStatesService {
public:
    void setDelegate(std::weak_ptr<ShareStatesDelegate> delegate) override
    {
        std::lock_guard lock(m_mutex);
        m_delegate = std::move(delegate);
    }

    ShareState state(const ScreenCapture& screenCapture) const override
    {
        std::lock_guard lock(m_mutex);
        return m_states.value(screenCapture.fileURL().path(), ShareState::unknown);
    }

    std::optional<ProgressModel> progress(const ScreenCapture&) const override { return std::nullopt; }

    void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) override
    {
        std::shared_ptr<ShareStatesDelegate> delegate;
        {
            std::lock_guard lock(m_mutex);
            m_states.insert(screenCapture->fileURL().path(), state);
            delegate = m_delegate.lock();
        }
        if (delegate)
            delegate->stateDidChange(screenCapture, state);
    }

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<ShareStatesDelegate> m_delegate;
    QHash<QString, ShareState> m_states;
};

} // namespace orvel
