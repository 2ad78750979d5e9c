#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

void ScreenCaptureScene::didTakeScreenshot(const ScreenshotData&)
{
    reportUnavailable("didTakeScreenshot");
}

void ScreenCaptureScene::startAreaSelection(const QSizeF&)
{
    reportUnavailable("startAreaSelection");
}

void ScreenCaptureScene::startSelection(QScreen*, const std::optional<QImage>&, const std::optional<CaptureModeType>&,
                                        const QRectF&)
{
    reportUnavailable("startSelection");
}

void ScreenCaptureScene::stopScreencast()
{
    reportUnavailable("stopScreencast");
}

void ScreenCaptureScene::reportUnavailable(const char* entryPoint)
{
    m_logService->info(QStringLiteral("The capture scene is not available yet (%1)").arg(QLatin1String(entryPoint)),
                       true, {});
}

} // namespace orvel
