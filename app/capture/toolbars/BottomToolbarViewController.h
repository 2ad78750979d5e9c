#pragma once

#include "app/capture/toolbars/AnyToolbarViewController.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/hotkeys/WindowShortcut.h"

#include <QPointer>

#include <memory>
#include <vector>

class QBoxLayout;

namespace orvel {

class EasyTimer;

// The toolbar under the selection: the annotation palette, the shutter with
// the pause button, then the mode and input selections, in a row. While it
// is on screen the stored keys of the modes (S, V, G) and of the camera and
// microphone toggles (W, M) work in the windows of its owner; each toggle key
// acts at most once per 0.6 seconds.
class BottomToolbarViewController final : public AnyToolbarViewController {
    Q_OBJECT

public:
    static constexpr QSize recordingWindowSize{645, 68};
    static constexpr int groupSpacing = 15;
    static constexpr std::chrono::milliseconds toggleKeyInterval{600};

    explicit BottomToolbarViewController(QWidget* parent = nullptr);
    ~BottomToolbarViewController() override;

    Qt::Orientation orientation() const override { return Qt::Horizontal; }
    // Under the palette, starting at the colour swatch; when it would reach
    // below the screen, above the palette at a distance taken from the
    // picker's width.
    QRect colorPickerFrame() override;
    // Then the window becomes 645 by 68.
    void recordingDidStart() override;

    // The window whose windows the keys serve (the capture scene's overlay
    // with the windows that belong to it); without one, the toolbar's own
    // window. Set before the toolbar is shown, which takes the keys.
    void setHotKeysOwner(QWidget* owner) { m_hotKeysOwner = owner; }
    // Takes the stored keys anew (a key without a stored combination stays
    // free) and puts them in the mode buttons' tooltips.
    void registerHotKeys();
    // Lets the keys go.
    void unregisterHotKeys();
    const std::vector<std::unique_ptr<WindowShortcut>>& hotkeys() const { return m_hotkeys; }
    bool canRunWebcamHotKey() const { return m_canRunWebcamHotKey; }
    bool canRunMicrophoneHotKey() const { return m_canRunMicrophoneHotKey; }

    // The mode buttons stop taking presses until the toolbar is cleared.
    void disableModeSelection();
    // Also lets the toggle keys act at once again.
    void clearForNextCapture() override;

    // The palette, the record group (shutter and pause) and the mode group.
    QWidget& recordGroup() const { return *m_recordGroup; }
    QWidget& modeGroup() const { return *m_modeGroup; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void layoutControls() override;

private:
    void setupViews();
    void toggleKeyPressed(CaptureDeviceType type);

    LazyInjected<HotKeySettingsService> m_hotkeysSettings{QStringLiteral("hotkeySettingsService")};
    QPointer<QWidget> m_hotKeysOwner;
    std::vector<std::unique_ptr<WindowShortcut>> m_hotkeys;
    std::unique_ptr<EasyTimer> m_webcamKeyThrottleTimer;
    bool m_canRunWebcamHotKey = true;
    std::unique_ptr<EasyTimer> m_microphoneKeyThrottleTimer;
    bool m_canRunMicrophoneHotKey = true;
    QWidget* m_recordGroup = nullptr;
    QWidget* m_modeGroup = nullptr;
};

} // namespace orvel
