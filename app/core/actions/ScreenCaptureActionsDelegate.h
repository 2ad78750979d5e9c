#pragma once

#include "app/core/actions/ScreenCaptureAction.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QList>

#include <memory>

namespace orvel {

// Carries out the capture actions that need more than files, the file
// manager and the clipboard: cloud deletions, uploads, trimming, editing and
// GIF conversion. Main thread.
class ScreenCaptureActionsDelegate {
public:
    virtual ~ScreenCaptureActionsDelegate() = default;

    virtual void screenCaptureActions(ScreenCaptureAction action,
                                      const QList<std::shared_ptr<ScreenCapture>>& captures) = 0;
};

} // namespace orvel
