#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QUrl>

#include <memory>

namespace orvel {

// The library of captures.
class ScreenCaptureStoreService {
public:
    virtual ~ScreenCaptureStoreService() = default;

    // The model of the capture file, chosen by its extension compared exactly:
    // "png" a screenshot, "mp4" a screencast, "gif" a GIF, anything else an
    // other item. Never fails and does not touch the file.
    virtual std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const = 0;
};

} // namespace orvel
