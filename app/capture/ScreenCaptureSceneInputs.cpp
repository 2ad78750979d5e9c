#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

void ScreenCaptureScene::selectCaptureMode(CaptureModeType) {}

void ScreenCaptureScene::toggleInputDevice(CaptureDeviceType) {}

void ScreenCaptureScene::performCaptureSettingsAction(const CaptureSettingsAction&) {}

void ScreenCaptureScene::selectInputDevice(const std::optional<CaptureDevice>&, CaptureDeviceType) {}

void ScreenCaptureScene::lowerWindowLevels() {}

void ScreenCaptureScene::handleDevicePermission(CaptureDeviceType, bool) {}

void ScreenCaptureScene::webcamViewDidClose() {}

void ScreenCaptureScene::annotationColorsDidChange(const std::vector<AnnotationColor>&) {}

void ScreenCaptureScene::selectedAnnotationColorDidChange(const AnnotationColor&) {}

void ScreenCaptureScene::selectAnnotationMode(AnnotationMode) {}

void ScreenCaptureScene::toggleAnnotationMode() {}

void ScreenCaptureScene::textEditingDidBegin() {}

void ScreenCaptureScene::textEditingDidEnd() {}

void ScreenCaptureScene::annotationMenuDidSelectTool(AnnotationMode) {}

void ScreenCaptureScene::annotationMenuDidSelectColor(int) {}

} // namespace orvel
