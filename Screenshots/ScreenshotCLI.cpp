#include "Screenshots/ScreenshotCLI.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

QString localizedDescription(ScreenshotError error)
{
    switch (error) {
    case ScreenshotError::terminationStatusNotZero:
        return QStringLiteral("The screenshot tool ended with an error");
    case ScreenshotError::screenshotDirectoryIsInvalid:
        return QStringLiteral("The screenshot folder is invalid");
    case ScreenshotError::userCancelled:
        return QStringLiteral("The selection was cancelled");
    case ScreenshotError::toolUnavailable:
        return QStringLiteral("The screenshot tool is not available yet");
    }
    return {};
}

void ScreenshotCLI::createScreenshot(const std::optional<ScreenshotParams>&, ScreenshotCompletion completion)
{
    m_logService->info(localizedDescription(ScreenshotError::toolUnavailable), true, {});
    MainQueue::async([completion = std::move(completion)] {
        completion(Result<Screenshots::Screenshot, ScreenshotError>::failure(ScreenshotError::toolUnavailable));
    });
}

void ScreenshotCLI::captureWindow(WindowCompletion completion)
{
    m_logService->info(localizedDescription(ScreenshotError::toolUnavailable), true, {});
    MainQueue::async([completion = std::move(completion)] { completion(std::nullopt); });
}

} // namespace orvel
