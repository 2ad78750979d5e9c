#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

void ScreenCaptureScene::startScreencast(const QString&) {}
void ScreenCaptureScene::stopScreencast() {}
void ScreenCaptureScene::beginRecording(const QString&) {}
void ScreenCaptureScene::startRecording() {}
void ScreenCaptureScene::startCountdownBeforeRecording(int) {}
void ScreenCaptureScene::endRecordingScene() {}
void ScreenCaptureScene::cancelTimerBeforeRecording() {}
void ScreenCaptureScene::screencastWillStart(const QRectF&) {}
void ScreenCaptureScene::screencastDidFailToStart(const ErrorValue&) {}
void ScreenCaptureScene::screencastDidStop(const std::optional<ErrorValue>&) {}

} // namespace orvel
