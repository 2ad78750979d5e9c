#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

void ScreenCaptureScene::selectionWillAnimate(const QRectF&, std::chrono::milliseconds, const QEasingCurve&) {}
void ScreenCaptureScene::selectionDidReceiveMouseDown() {}
void ScreenCaptureScene::selectionDidChangeFrame(const QRectF&) {}
void ScreenCaptureScene::selectionDidReceiveDoubleClick() {}
void ScreenCaptureScene::sizeControlDidSelectPreset(SelectionPresetType) {}
void ScreenCaptureScene::applySelectionFrame(const QRectF&, bool) {}
void ScreenCaptureScene::toggleFullScreenSelection() {}
void ScreenCaptureScene::selectionFrameChangeWillBegin() {}
void ScreenCaptureScene::selectionFrameChangeDidEnd(const QRectF&) {}

} // namespace orvel
