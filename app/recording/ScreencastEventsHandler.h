#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QRectF>
#include <QUrl>

#include <optional>

namespace orvel {

// The events of a recording, delivered on the main thread to every handler
// the recording knows. Each does nothing unless a handler overrides it.
class ScreencastEventsHandler {
public:
    virtual ~ScreencastEventsHandler() = default;

    virtual void screencastWillStart(const QRectF& /*rect*/) {}
    virtual void screencastDidFailToStart(const ErrorValue& /*error*/) {}
    virtual void screencastDidStart() {}
    virtual void screencastWillStop() {}
    virtual void screencastDidFinish(const QUrl& /*url*/, bool /*skipUpload*/) {}
    // The recording ended without a movie. A handler that only tracks
    // whether a recording runs hears it as a finish with no movie to upload.
    virtual void screencastDidFailToFinish(const ErrorValue& /*error*/) { screencastDidFinish(QUrl(), true); }
    virtual void screencastDidPause() {}
    virtual void screencastDidResume() {}
    virtual void screencastDidStop(const std::optional<ErrorValue>& /*error*/) {}
};

} // namespace orvel
