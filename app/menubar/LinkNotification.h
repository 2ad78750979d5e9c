#pragma once

#include "app/core/system/NotificationType.h"
#include "app/core/settings/CaptureInputTypes.h"

#include <optional>

namespace orvel {

// What the user hears when a link was copied. A link of a capture that is
// not on the server yet works once its upload, started with the copy, is
// done: the notification says so, by the capture's kind.
inline NotificationType linkNotification(bool uploadStarted, std::optional<CaptureModeType> kind)
{
    if (!uploadStarted)
        return NotificationType::Kind::share;
    if (!kind)
        return NotificationType::Kind::uploadingOther;
    switch (*kind) {
    case CaptureModeType::screenshot:
        return NotificationType::Kind::uploadingScreenshot;
    case CaptureModeType::screencast:
        return NotificationType::Kind::uploadingScreencast;
    case CaptureModeType::gif:
        return NotificationType::Kind::uploadingGIF;
    }
    return NotificationType::Kind::uploadingOther;
}

} // namespace orvel
