#pragma once

#include "app/menubar/ScreenCaptureAction.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"
#include "Platform/core/Result.h"

#include <QList>
#include <QString>

#include <memory>

namespace orvel {

// Why an action on captures failed.
struct ScreenCaptureActionError {
    QString description;

    QString localizedDescription() const { return description; }
    bool operator==(const ScreenCaptureActionError&) const = default;
};

// Runs the capture list's actions: open opens the capture files with their
// applications, show reveals them in the file manager, and so on. Main thread.
class ScreenCaptureActionsService {
public:
    virtual ~ScreenCaptureActionsService() = default;

    virtual Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                           const QList<std::shared_ptr<ScreenCapture>>& captures) = 0;
};

} // namespace orvel
