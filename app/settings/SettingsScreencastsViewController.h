#pragma once

#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/gif/GIFSettingsView.h"
#include "app/settings/SettingsChildViewController.h"
#include "app/sharing/ScreencastActionsSceneAssembler.h"

#include "Platform/container/ServiceContainer.h"

#include <QPointer>

namespace orvel {

// How recordings are made and finished: the video quality, highlighted
// clicks, the countdown, stopping from the status item, the actions after a
// recording (in their own window), and the frame rate and downscale of GIFs.
class SettingsScreencastsViewController final : public SettingsChildViewController, public GIFSettingsViewDelegate {
    Q_OBJECT

public:
    // The countdowns offered; none comes first.
    static constexpr int timerSeconds[] = {3, 5, 10, 20};

    using SettingsChildViewController::SettingsChildViewController;
    // Closes the after-recording window: it belongs to the tab.

    QComboBox* videoQualityPopupButton() const { return m_videoQualityPopupButton; }
    QCheckBox* highlightMouseClicksCheckbox() const { return m_highlightMouseClicksCheckbox; }
    QComboBox* screencastTimerPopupButton() const { return m_screencastTimerPopupButton; }
    QCheckBox* stopScreencastOnMenuBarItemCheckbox() const { return m_stopScreencastOnMenuBarItemCheckbox; }
    QPushButton* afterRecordingActionsButton() const { return m_afterRecordingActionsButton; }
    GIFSettingsView* gifSettingsView() const { return m_gifSettingsView; }
    // The open after-recording window, if any. It is the program's one such
    // window: it stays open when the tab or the settings window goes, until
    // the user closes it.
    static ScreencastActionsWindowController* screencastActionsWindowController();

    // The GIF view's choices, stored only within what GIFs can be made with.
    void sliderValueChanged(int value) override;
    void popupButtonValueChanged(int value) override;

protected:
    void setupLayout() override;
    void updateControls() override;

private:
    void captureSettingsItemSelected(const QVariant& quality);
    void highlightMouseClicksCheckboxPressed();
    void screencastTimerItemPressed(const QVariant& seconds);
    void stopOnClickOnMenuBarItemPressed();
    void afterRecordingCompletedPressed();

    // The quality the pop-up shows for the stored one.
    VideoQuality shownVideoQuality() const;

    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};

    QComboBox* m_videoQualityPopupButton = nullptr;
    QCheckBox* m_highlightMouseClicksCheckbox = nullptr;
    QComboBox* m_screencastTimerPopupButton = nullptr;
    QCheckBox* m_stopScreencastOnMenuBarItemCheckbox = nullptr;
    QPushButton* m_afterRecordingActionsButton = nullptr;
    GIFSettingsView* m_gifSettingsView = nullptr;
};

} // namespace orvel
