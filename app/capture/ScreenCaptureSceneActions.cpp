#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

void ScreenCaptureScene::performScreenshotAction(ScreenshotAction) {}

void ScreenCaptureScene::saveAndUploadScreenshot(const QRectF&, int, const ImageDPI&) {}

void ScreenCaptureScene::copyScreenshot(const QRectF&, int, const ImageDPI&) {}

void ScreenCaptureScene::recognizeTextOfScreenshot(const QRectF&) {}

void ScreenCaptureScene::shareSelection() {}

void ScreenCaptureScene::captureButtonPressed() {}

void ScreenCaptureScene::copyScreenshotByShortcut() {}

void ScreenCaptureScene::recognizeTextInSelection() {}

void ScreenCaptureScene::toggleScreencastByShortcut() {}

void ScreenCaptureScene::pinSelection(ActionTrigger) {}

void ScreenCaptureScene::pinScreenshot(QScreen*) {}

void ScreenCaptureScene::recordButtonPressed() {}

} // namespace orvel
