#pragma once

#include "app/library/ScreenCaptureStoreService.h"

#include <memory>

namespace orvel {

// The upload and link states of the library's captures. Tells the capture
// store, its delegate, when a state changes; the operations come with sharing.
class ShareStatesService {
public:
    virtual ~ShareStatesService() = default;

    // Held weakly.
    virtual void setDelegate(std::weak_ptr<ScreenCaptureStoreService> delegate) = 0;
};

class ShareStatesManager final : public ShareStatesService {
public:
    void setDelegate(std::weak_ptr<ScreenCaptureStoreService> delegate) override { m_delegate = std::move(delegate); }

private:
    std::weak_ptr<ScreenCaptureStoreService> m_delegate;
};

} // namespace orvel
