#pragma once

#include "app/recording/RecordingError.h"

#include <QScreen>
#include <QString>

namespace orvel {

// Where a recording ends up: the capture scene.
class ScreencastSceneOutput {
public:
    virtual ~ScreencastSceneOutput() = default;

    virtual void screencastSceneDidFinish(const QString& moviePath, QScreen* screen) = 0;
    // The recording failed to start, to finish, or stopped by itself.
    virtual void screencastSceneDidFail(const RecordingError& error) = 0;
};

} // namespace orvel
