/*
 * Turns a screenshot error into a RefusedCapture, so that the alert's text and the log line both
 * rest on the same four fields of the error.
 */
#include "app/capture/ScreenshotFailureReport.h"

#include "app/library/RefusedCapture.h"

namespace orvel {

namespace {

RefusedCapture refusal(const ScreenshotTakerError& error)
{
    return {error.description, error.keptAt, error.keepingProblem, error.copiedToClipboard};
}

} // namespace

QString ScreenshotFailureReport::message(const ScreenshotTakerError& error)
{
    return refusal(error).message();
}

void ScreenshotFailureReport::log(LogService& logService, const ScreenshotTakerError& error)
{
    refusal(error).log(logService);
}

} // namespace orvel
