#pragma once

#include "app/library/ScreenCaptureStoreService.h"

namespace orvel {

// The capture library's store. For now it only knows how to make the model of
// a capture file.
class ScreenCaptureStore final : public ScreenCaptureStoreService {
public:
    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override;
};

} // namespace orvel
