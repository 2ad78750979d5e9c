#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

namespace orvel {

// How the crop and resize scenes of the image editor and the webcam scene
// report an error to the user. Main thread.

class CropSceneErrorHandler {
public:
    virtual ~CropSceneErrorHandler() = default;
    virtual void showError(const ErrorValue& error) = 0;
};

class ResizeSceneErrorHandler {
public:
    virtual ~ResizeSceneErrorHandler() = default;
    virtual void showError(const ErrorValue& error) = 0;
};

class WebcamSceneErrorsPresenter {
public:
    virtual ~WebcamSceneErrorsPresenter() = default;
    virtual void showError(const ErrorValue& error) = 0;
};

} // namespace orvel
