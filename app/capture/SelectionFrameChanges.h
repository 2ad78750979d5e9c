#pragma once

#include "app/capture/SelectionDelegate.h"
#include "app/capture/SelectionPresets.h"
#include "app/capture/SizeControlViewController.h"

#include "Platform/container/ServiceContainer.h"

#include <QObject>
#include <QRectF>

namespace orvel {

class ScreenCaptureScene;
class SelectionPresetService;
class SettingsService;

// How the selection changes while it is shown: drags of the selection and
// its knobs, the presets of the size control, the whole screen and back,
// and a double click that swaps the selection with the one kept from before.
// Each change goes to the frames manager, then the windows follow it.
// Main thread.
class SelectionFrameChanges final : public QObject, public SelectionDelegate, public SizeControlDelegate {
    Q_OBJECT

public:
    explicit SelectionFrameChanges(ScreenCaptureScene& scene);

    // A new selection starts without a preset.
    void selectionWillShow();

    // SelectionDelegate
    void selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                              const QEasingCurve& timingFunction) override;
    void selectionDidReceiveMouseDown() override;
    void selectionDidChangeFrame(const QRectF& frame) override;
    void selectionDidReceiveDoubleClick() override;

    // SizeControlDelegate
    void sizeControlDidSelectPreset(SelectionPresetType preset) override;

    // Moves the selection to the rectangle (global coordinates) in 0.3 s.
    void applySelectionFrame(const QRectF& rect, bool coversScreen);
    // The whole screen, or back to the selection before it.
    void toggleFullScreenSelection();
    void selectionFrameChangeWillBegin();
    void selectionFrameChangeDidEnd(const QRectF& rect);

private:
    ScreenCaptureScene& m_scene;
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<SelectionPresetService> m_selectionPresetService{QStringLiteral("selectionPresetsService")};
};

} // namespace orvel
