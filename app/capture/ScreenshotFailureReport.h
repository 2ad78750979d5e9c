#pragma once

#include "app/capture/ScreenshotTaker.h"

#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>

namespace orvel {

// What the person and the log are told of a screenshot that was not saved:
// why, and where the picture is instead (among the unsaved captures, on the
// clipboard). Every road that takes a screenshot tells it alike.
namespace ScreenshotFailureReport {

// The alert's text.
QString message(const ScreenshotTakerError& error);
// An error line with where the picture was kept, or why it was not; a release build logs it too.
void log(LogService& logService, const ScreenshotTakerError& error);

} // namespace ScreenshotFailureReport

} // namespace orvel
