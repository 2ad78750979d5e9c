/*
 * Changes the selection's frame by preset, full-screen toggle or double-click, and keeps the
 * preset in step with it. Frames chosen here go through applySelectionFrame, which stores the
 * frame, suspends the size control and hot keys, and animates the overlay;
 * selectionFrameChangeDidEnd restores them afterwards. Frames reported to selectionDidChangeFrame
 * are stored without animation and may switch the preset between freeform and full screen. The
 * preset service holds the current and the kept preset, and the settings hold the latest
 * selection, which a double-click swaps with the present one.
 */
#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/SelectionPresetProcessor.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/settings/SettingsService.h"
#include "app/library/AppScreenCaptureHelperService.h"

#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds selectionAnimationDuration{300};

// Sets both the controller's state and its button; does nothing without a size control.
void setSizeControlEnabled(SizeControlWindowController* sizeControl, bool enabled)
{
    if (!sizeControl)
        return;
    sizeControl->contentViewController()->setSizeControlEnabled(enabled);
    sizeControl->contentViewController()->sizeControlButton()->setEnabled(enabled);
}

} // namespace

void ScreenCaptureScene::sizeControlDidSelectPreset(SelectionPresetType preset)
{
    // Freeform is neither kept nor a reason to save the frame, so a later double-click can still
    // return to the last real preset. The save must come before the frame is replaced below.
    if (preset != SelectionPresetType::freeform) {
        m_settings->saveLatestSelection(m_framesManager->captureFrame());
        m_selectionPresetService->setKeptPresetType(preset);
    }
    m_selectionPresetService->setCurrentPresetType(preset);
    // Full screen uses the selected screen and can toggle back, while the other presets are
    // computed for the screen under the pointer.
    if (preset == SelectionPresetType::fullScreen)
        return toggleFullScreenSelection();

    QScreen* screen = screenUnderMouse();
    if (!m_selectionController || !screen)
        return;
    const QRectF frame = SelectionPresetProcessor::frame(preset, true, m_selectionController->selectionRect(),
                                                         screen->geometry());
    applySelectionFrame(frame, false);
}

void ScreenCaptureScene::toggleFullScreenSelection()
{
    const QRectF mainFrame = m_framesManager->mainFrame();
    // Already covering the screen, the selection returns to the frame before it, if one is
    // remembered. A 400 by 300 selection on a 1920 by 1080 screen grows to the full screen on the
    // first call and is 400 by 300 again on the second.
    if (m_framesManager->captureFrame() == mainFrame) {
        if (const std::optional<QRectF> last = m_framesManager->lastCaptureFrame())
            applySelectionFrame(*last, *last == mainFrame);
        return;
    }
    applySelectionFrame(mainFrame, true);
}

void ScreenCaptureScene::applySelectionFrame(const QRectF& rect, bool coversScreen)
{
    // Checked before anything is stored, so that without an overlay the frame and the windows stay
    // as they are.
    if (!m_selectionController || !m_selectionController->selectionView())
        return;
    // From global to overlay coordinates: with the overlay at (1920, 0), a selection at (2000,
    // 100) becomes (80, 100).
    const QRectF windowRect = rect.translated(-QPointF(m_selectionController->selectionView()->geometry().topLeft()));
    // captureFrame() gives the target from here on, while the animation is still under way.
    m_framesManager->setCaptureFrame(rect);
    selectionFrameChangeWillBegin();
    // The scene may be gone when the animation ends, hence the guarded pointer.
    m_selectionController->animateSelection(windowRect, selectionAnimationDuration, [scene = QPointer(this), rect] {
        if (scene)
            scene->selectionFrameChangeDidEnd(rect);
    });
    m_selectionController->removeInitialImage(false);

    // Asked only after the new frame is stored, so that the answer can follow the new selection.
    const bool embedsToolbar = shouldEmbedToolbar();
    const bool hidesBesideSelection = coversScreen || embedsToolbar;
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->contentViewController()->fade().setHidden(hidesBesideSelection);
    if (m_toolbarWindowController)
        m_toolbarWindowController->viewController()->setHidden(hidesBesideSelection);
    // Hidden for every animation, whatever the frame; selectionFrameChangeDidEnd shows it again.
    if (m_sizeControlWindowController)
        m_sizeControlWindowController->contentViewController()->fade().setHidden(true);
    // Only hides the embedded toolbar where it is not wanted; showing it is not done here.
    if (!coversScreen && !embedsToolbar && m_embeddedToolbarWindowController)
        m_embeddedToolbarWindowController->viewController()->setHidden(true);
}

// Suspends what could start another change or end the scene during the animation. Each step has
// its counterpart in selectionFrameChangeDidEnd, so keep the two in step.
void ScreenCaptureScene::selectionFrameChangeWillBegin()
{
    setSizeControlEnabled(m_sizeControlWindowController.get(), false);
    m_escHotKey.reset();
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->unregisterHotKeys();
}

void ScreenCaptureScene::selectionFrameChangeDidEnd(const QRectF& rect)
{
    // The final frame is handled before the size control reappears and accepts clicks.
    selectionFrameDidChange(rect);
    if (m_sizeControlWindowController)
        m_sizeControlWindowController->contentViewController()->fade().setHidden(false);
    setSizeControlEnabled(m_sizeControlWindowController.get(), true);
    registerEscapeKey();
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->registerHotKeys(overlayWindow());
}

void ScreenCaptureScene::selectionDidChangeFrame(const QRectF& frame)
{
    m_framesManager->setCaptureFrame(frame);
    selectionFrameDidChange(frame);
    // Without a screen under the pointer the preset stays as it is.
    QScreen* screen = screenUnderMouse();
    if (!screen)
        return;
    // Exact comparison: a selection one point short of the screen does not count as full screen.
    const bool coversScreen = frame == QRectF(screen->geometry());
    const SelectionPresetType current = m_selectionPresetService->currentPresetType();
    // Only freeform turns into full screen; another preset that happens to fill the screen keeps
    // its name. Shrinking from full screen goes back to freeform but leaves full screen as the
    // kept preset.
    if (coversScreen && current == SelectionPresetType::freeform) {
        m_selectionPresetService->setKeptPresetType(SelectionPresetType::fullScreen);
        m_selectionPresetService->setCurrentPresetType(SelectionPresetType::fullScreen);
    } else if (!coversScreen && current == SelectionPresetType::fullScreen) {
        m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
    }
}

void ScreenCaptureScene::selectionDidReceiveDoubleClick()
{
    const SelectionPresetType lastPreset = m_selectionPresetService->keptPresetType();
    const SelectionPresetType current = m_selectionPresetService->currentPresetType();
    QTextStream(stdout) << "Last preset type = " << rawValue(lastPreset) << '\n'
                        << "Current presen type = " << rawValue(current) << Qt::endl;

    // Read before saveLatestSelection overwrites it. With frame A shown and B saved, a
    // double-click saves A and shows B, and the next one swaps them back.
    const std::optional<QRectF> latest = m_settings->latestSelection();
    const QRectF frame = m_framesManager->captureFrame();
    if (current == SelectionPresetType::freeform) {
        m_settings->saveLatestSelection(frame);
        // With nothing saved yet there is no frame to swap to, so the kept preset is computed
        // anew.
        if (!latest)
            return sizeControlDidSelectPreset(lastPreset);
        applySelectionFrame(*latest, false);
        if (lastPreset != SelectionPresetType::freeform)
            m_selectionPresetService->setKeptPresetType(lastPreset);
        m_selectionPresetService->setCurrentPresetType(lastPreset);
        return;
    }
    // A preset is left only for a saved selection; without one the double-click does nothing.
    if (!latest)
        return;
    m_settings->saveLatestSelection(frame);
    applySelectionFrame(*latest, false);
    m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
}

// Keeps the toolbar and the header above the overlay that was pressed.
void ScreenCaptureScene::selectionDidReceiveMouseDown()
{
    if (m_toolbarWindowController)
        m_toolbarWindowController->window()->raise();
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->window()->raise();
}

void ScreenCaptureScene::selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                                              const QEasingCurve& timingFunction)
{
    if (!m_webcamScene)
        return;
    // The webcam moves with the selection's own duration and curve. The step guards the webcam
    // scene itself, which may go away during the animation.
    m_webcamScene->animate(duration, timingFunction, [webcam = QPointer<WebcamScene>(m_webcamScene.get()), rect] {
        if (webcam)
            webcam->sourceFrameDidChange(rect);
    });
}

} // namespace orvel
