#pragma once

#include "OrvelShared/cloud/ShareState.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QtGlobal>

#include <memory>

namespace orvel {

// Told by the share states when a capture's upload state or progress changes.
// Any thread.
class ShareStatesDelegate {
public:
    virtual ~ShareStatesDelegate() = default;

    virtual void stateDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState state) = 0;
    virtual void progressDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes,
                                   double fraction) = 0;
};

} // namespace orvel
