#pragma once

#include "app/core/settings/InputSettingsService.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/TimerBeforeRecordingManagerHandler.h"

#include "Platform/container/ServiceContainer.h"

#include <QPointer>

#include <vector>

namespace orvel {

class AnyToolbarViewController;
class EmbeddedToolbarWindowController;
class RecordButtonViewController;
class SelectionHeaderWindowController;
class SelectionModeViewController;
class ToolbarWindowController;

// Keeps the two capture toolbars (the vertical one and the bottom one) in
// step, so that whichever is visible shows the same mode, inputs, countdown
// and recording state. It holds the windows weakly; a toolbar whose window
// was gone when the windows were given is left out. Main thread.
class ScreenCaptureSceneToolbarsManager final : public TimerBeforeRecordingManagerHandler,
                                                public ScreencastEventsHandler {
public:
    ScreenCaptureSceneToolbarsManager() = default;

    void setWindowControllers(SelectionHeaderWindowController* selectionHeader,
                              EmbeddedToolbarWindowController* embeddedToolbar, ToolbarWindowController* toolbar);

    // [vertical toolbar, bottom toolbar]; null for a toolbar left out or gone.
    std::vector<SelectionModeViewController*> selectionModeControllers() const;
    std::vector<RecordButtonViewController*> recordButtonControllers() const;

    // The stored mode, and each input on when its stored device is attached.
    void updateSelectionModeControllers();
    // Every shutter's picture for the stored mode.
    void updateRecordButtonControllers();
    void updateCaptureMode(CaptureModeType mode);
    void updateRecordButtons(CaptureModeType mode);
    void setInput(CaptureDeviceType type, bool isOn);
    void setRecordButtonLoading(bool loading);
    void updatePauseButton(bool isRecording);

    void timerBeforeRecordingWillStart(int seconds) override;
    void timerBeforeRecordingDidTick(int secondsLeft) override;
    void timerBeforeRecordingDidFinish(TimerBeforeRecordingResult result) override;

    void screencastWillStart(const QRectF& rect) override;
    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastDidStart() override;
    void screencastDidFinish(const QUrl& url, bool skipUpload) override;
    void screencastDidPause() override;
    void screencastDidResume() override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

private:
    template<class Action>
    void forEachToolbar(Action action) const;

    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    QPointer<SelectionHeaderWindowController> m_selectionHeaderWindowController;
    QPointer<EmbeddedToolbarWindowController> m_embeddedToolbarWindowController;
    QPointer<ToolbarWindowController> m_toolbarWindowController;
    // The two toolbars in the order [vertical, bottom].
    std::vector<QPointer<AnyToolbarViewController>> m_toolbars;
};

} // namespace orvel
