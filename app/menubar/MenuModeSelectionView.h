#pragma once

#include "app/controls/AnyModeSelectionView.h"

#include "OrvelUI/hover/HoverButton.h"
#include "Platform/reactive/Cancellable.h"

#include <QList>

#include <functional>

namespace orvel {

// The three round buttons at the top of the popover that start a screenshot,
// a recording or a GIF capture. The buttons are disabled while the capture
// scene records or holds a paused recording: the view reads the scene's state
// when it is made and whenever the scene reports a change.
class MenuModeSelectionView final : public AnyModeSelectionView {
    Q_OBJECT

public:
    enum class ButtonType { screenshot = 0, screencast = 1, gif = 2 };

    static constexpr int buttonSide = 50;
    static constexpr int spacing = 15;

    // Whether the capture scene is busy with a recording (running or paused).
    using RecordingQuery = std::function<bool()>;

    explicit MenuModeSelectionView(RecordingQuery isRecording = {}, QWidget* parent = nullptr);

    static QString title(ButtonType type);

    QSize sizeHint() const override { return {180, 50}; }

    const QList<HoverButton*>& allButtons() const { return m_allButtons; }
    HoverButton* button(ButtonType type) const { return m_allButtons.at(int(type)); }

    void recordingStarted();
    void recordingStopped();
    // Enables the buttons unless the capture scene holds a recording.
    void refreshFromScene();

private:
    HoverButton* makeButton(ButtonType type);
    void setButtonsEnabled(bool enabled);

    RecordingQuery m_isRecording;
    QList<HoverButton*> m_allButtons;
    CancellableSet m_observers;
};

} // namespace orvel
