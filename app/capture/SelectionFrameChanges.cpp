/*
 * Moves the selection and keeps the frames manager, the presets and the surrounding windows in
 * step with it. A jump by preset, full-screen toggle or double click goes through
 * applySelectionFrame, which stores the new frame at once and then animates the selection window;
 * the size control and the keys stay off until selectionFrameChangeDidEnd runs from the
 * animation's callback. A drag arrives through selectionDidChangeFrame instead and starts no
 * animation. The double click relies on two remembered values: the latest selection in the
 * settings, and the kept preset, which outlives a return to freeform.
 */
#include "app/capture/SelectionFrameChanges.h"

#include "app/capture/CaptureWindows.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SelectionPresetService.h"
#include "app/capture/SelectionWindowController.h"
#include "app/capture/SelectionPresetProcessor.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/settings/SettingsService.h"
#include "app/recording/WebcamScene.h"

#include <QPushButton>
#include <QScreen>
#include <QTextStream>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds selectionAnimationDuration{300};

// Does nothing without a size control window, so callers pass the pointer unchecked.
void setSizeControlEnabled(SizeControlWindowController* sizeControl, bool enabled)
{
    if (!sizeControl)
        return;
    sizeControl->contentViewController()->setSizeControlEnabled(enabled);
    sizeControl->contentViewController()->sizeControlButton()->setEnabled(enabled);
}

} // namespace

SelectionFrameChanges::SelectionFrameChanges(ScreenCaptureScene& scene) : m_scene(scene) {}

// Only the current preset is reset; the kept one stays, so a double click can still return to it.
void SelectionFrameChanges::selectionWillShow()
{
    m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
}

void SelectionFrameChanges::sizeControlDidSelectPreset(SelectionPresetType preset)
{
    // The frame is saved before it changes, so that a double click can bring it back. Freeform is
    // neither saved nor kept here, as it has no rectangle of its own to return to.
    if (preset != SelectionPresetType::freeform) {
        m_settings->saveLatestSelection(m_scene.framesManager().captureFrame());
        m_selectionPresetService->setKeptPresetType(preset);
    }
    m_selectionPresetService->setCurrentPresetType(preset);
    // Full screen toggles: choosing it while the selection already fills the main frame goes back
    // to the last capture frame, if there is one.
    if (preset == SelectionPresetType::fullScreen)
        return toggleFullScreenSelection();

    QScreen* screen = m_scene.screenUnderMouse();
    SelectionWindowController* selection = m_scene.windows().selectionController();
    if (!selection || !screen)
        return;
    // Fitting is by height: with a 16:9 ratio, a 400 by 300 selection becomes 533 by 300 if that
    // lies within the screen.
    const QRectF frame = SelectionPresetProcessor::frame(preset, true, selection->selectionRect(), screen->geometry());
    applySelectionFrame(frame, false);
}

void SelectionFrameChanges::toggleFullScreenSelection()
{
    const ScreenCaptureSceneFramesManager& frames = m_scene.framesManager();
    const QRectF mainFrame = frames.mainFrame();
    if (frames.captureFrame() == mainFrame) {
        // Without an earlier frame the selection stays as it is. The earlier frame can itself be
        // the main frame, so whether it covers the screen is worked out again.
        if (const std::optional<QRectF> last = frames.lastCaptureFrame())
            applySelectionFrame(*last, *last == mainFrame);
        return;
    }
    applySelectionFrame(mainFrame, true);
}

void SelectionFrameChanges::applySelectionFrame(const QRectF& rect, bool coversScreen)
{
    CaptureWindows& windows = m_scene.windows();
    SelectionWindowController* selection = windows.selectionController();
    if (!selection || !selection->selectionView())
        return;
    // The rectangle is global, but the selection window animates in its view's coordinates: with
    // the view at (1920, 0), a rectangle at (2000, 100) goes to (80, 100).
    const QRectF windowRect = rect.translated(-QPointF(selection->selectionView()->geometry().topLeft()));
    // Stored before the animation starts, so captureFrame() gives the target and not a rectangle
    // on the way there.
    m_scene.framesManager().setCaptureFrame(rect);
    selectionFrameChangeWillBegin();
    // The QPointer covers an animation that outlasts this object. The callback is also what turns
    // the size control and the keys back on.
    selection->animateSelection(windowRect, selectionAnimationDuration, [changes = QPointer(this), rect] {
        if (changes)
            changes->selectionFrameChangeDidEnd(rect);
    });
    // A screenshot is of the screen the scene opened on, wherever the
    // selection goes: a picture of the whole of it stays. One of the former
    // selection alone no longer matches.
    if (selection->selectionView()->shownImageMode() != InitialImageMode::full)
        selection->removeInitialImage(false);

    const bool embedsToolbar = windows.shouldEmbedToolbar();
    // If the selection covers the screen or the toolbar is embedded, the header and the separate
    // toolbar hide and the embedded one is left as it is. If neither holds, those two show and the
    // embedded one hides.
    const bool hidesBesideSelection = coversScreen || embedsToolbar;
    if (SelectionHeaderWindowController* header = windows.selectionHeaderWindowController())
        header->contentViewController()->fade().setHidden(hidesBesideSelection);
    if (ToolbarWindowController* toolbar = windows.toolbarWindowController())
        toolbar->viewController()->setHidden(hidesBesideSelection);
    if (SizeControlWindowController* sizeControl = windows.sizeControlWindowController())
        sizeControl->contentViewController()->fade().setHidden(true);
    if (EmbeddedToolbarWindowController* embedded = windows.embeddedToolbarWindowController();
        embedded && !coversScreen && !embedsToolbar)
        embedded->viewController()->setHidden(true);
}

// Needs a matching selectionFrameChangeDidEnd, or the size control stays disabled and the keys
// unregistered.
void SelectionFrameChanges::selectionFrameChangeWillBegin()
{
    setSizeControlEnabled(m_scene.windows().sizeControlWindowController(), false);
    m_scene.windows().unregisterKeys();
}

void SelectionFrameChanges::selectionFrameChangeDidEnd(const QRectF& rect)
{
    CaptureWindows& windows = m_scene.windows();
    // The windows hear of the final frame first; the size control, hidden by applySelectionFrame,
    // fades in only afterwards.
    windows.selectionFrameDidChange(rect);
    if (SizeControlWindowController* sizeControl = windows.sizeControlWindowController())
        sizeControl->contentViewController()->fade().setHidden(false);
    setSizeControlEnabled(windows.sizeControlWindowController(), true);
    windows.registerKeys();
}

void SelectionFrameChanges::selectionDidChangeFrame(const QRectF& frame)
{
    m_scene.framesManager().setCaptureFrame(frame);
    m_scene.windows().selectionFrameDidChange(frame);
    // Without a screen under the pointer the preset stays as it is.
    QScreen* screen = m_scene.screenUnderMouse();
    if (!screen)
        return;
    // Only freeform and fullScreen follow the frame; a ratio preset stays current. On a 1920 by
    // 1080 screen, a drag to exactly its geometry makes fullScreen current, and pulling an edge in
    // by 10 makes it freeform again, while the kept preset stays fullScreen.
    const bool coversScreen = frame == QRectF(screen->geometry());
    const SelectionPresetType current = m_selectionPresetService->currentPresetType();
    if (coversScreen && current == SelectionPresetType::freeform) {
        m_selectionPresetService->setKeptPresetType(SelectionPresetType::fullScreen);
        m_selectionPresetService->setCurrentPresetType(SelectionPresetType::fullScreen);
    } else if (!coversScreen && current == SelectionPresetType::fullScreen) {
        m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
    }
}

void SelectionFrameChanges::selectionDidReceiveDoubleClick()
{
    const SelectionPresetType lastPreset = m_selectionPresetService->keptPresetType();
    const SelectionPresetType current = m_selectionPresetService->currentPresetType();
    QTextStream(stdout) << "Last preset type = " << rawValue(lastPreset) << '\n'
                        << "Current presen type = " << rawValue(current) << Qt::endl;

    // Read before either branch saves the present frame, which would overwrite it.
    const std::optional<QRectF> latest = m_settings->latestSelection();
    const QRectF frame = m_scene.framesManager().captureFrame();
    // The two branches swap back and forth: from freeform frame A with B saved, A is saved and the
    // selection goes to B under the kept preset. If that is not freeform, the next double click
    // saves B and returns to A as freeform.
    if (current == SelectionPresetType::freeform) {
        m_settings->saveLatestSelection(frame);
        // With no frame to swap with, the kept preset is applied as if picked in the size control.
        if (!latest)
            return sizeControlDidSelectPreset(lastPreset);
        applySelectionFrame(*latest, false);
        if (lastPreset != SelectionPresetType::freeform)
            m_selectionPresetService->setKeptPresetType(lastPreset);
        m_selectionPresetService->setCurrentPresetType(lastPreset);
        return;
    }
    if (!latest)
        return;
    m_settings->saveLatestSelection(frame);
    applySelectionFrame(*latest, false);
    m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
}

void SelectionFrameChanges::selectionDidReceiveMouseDown()
{
    // The header is raised last, so it ends up above the toolbar where they overlap.
    if (ToolbarWindowController* toolbar = m_scene.windows().toolbarWindowController())
        toolbar->window()->raise();
    if (SelectionHeaderWindowController* header = m_scene.windows().selectionHeaderWindowController())
        header->window()->raise();
}

void SelectionFrameChanges::selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                                              const QEasingCurve& timingFunction)
{
    WebcamScene* webcamScene = m_scene.windows().webcamScene();
    if (!webcamScene)
        return;
    // The webcam scene runs with the selection's own duration and curve, so both move together. It
    // may be gone when the callback runs, hence the QPointer.
    webcamScene->animate(duration, timingFunction, [webcam = QPointer<WebcamScene>(webcamScene), rect] {
        if (webcam)
            webcam->sourceFrameDidChange(rect);
    });
}

} // namespace orvel
