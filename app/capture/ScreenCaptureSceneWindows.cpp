#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/library/ocr/OCRToolbarWindowController.h"

namespace orvel {

void ScreenCaptureScene::showSelection(QScreen*, const std::optional<QImage>&, InitialImageMode, const QRectF&) {}
void ScreenCaptureScene::showAnnotationOverlay(const std::optional<QImage>&, InitialImageMode, const QRectF&) {}
void ScreenCaptureScene::showAnnotationWindow() {}
void ScreenCaptureScene::showBottomToolbar() {}
void ScreenCaptureScene::showSelectionHeader() {}
void ScreenCaptureScene::showEmbeddedToolbar() {}
void ScreenCaptureScene::showSizeControl() {}
void ScreenCaptureScene::showOCRToolbar() {}
void ScreenCaptureScene::showUndoRedoWindow() {}
void ScreenCaptureScene::showWebcamScene() {}
void ScreenCaptureScene::closeAllWindows() {}
void ScreenCaptureScene::closeSelectionHeaderAndSizeControl() {}
void ScreenCaptureScene::selectionFrameDidChange(const QRectF&) {}
bool ScreenCaptureScene::shouldEmbedToolbar() const { return false; }
bool ScreenCaptureScene::canShowUndoRedo(const QRectF&) const { return false; }
void ScreenCaptureScene::applyWindowLevels() {}
void ScreenCaptureScene::finishAnnotation(std::function<void()>) {}
bool ScreenCaptureScene::checkDevicePermission(const std::optional<CaptureDevice>&, bool) { return true; }
void ScreenCaptureScene::annotationModeEnabledDidChange(bool) {}
void ScreenCaptureScene::registerEscapeKey() {}

} // namespace orvel
