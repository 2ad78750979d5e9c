#pragma once

#include "app/gif/VideoEditorViewModel.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;

namespace orvel {

class MovieFrameReader;
class MoviePictureView;
class PlaybackButton;
class VideoEditorButton;
class VideoEditorPlayback;
class VideoRangeSlider;

// The video editor's view: the movie's picture, the play control beside the
// range slider with its playhead, Trim and Cancel as the trimming controls,
// and the "Trimming: NN%..." overlay while the range is exported. The movie
// plays with its sound from the playhead, or from the start handle when the
// playhead lies outside the range, and pauses at the end handle; a moved
// handle or playhead shows its frame. Space plays and pauses, Left and Right
// step a frame while paused whichever control has the focus, Return trims and
// Escape cancels; a hint under the slider shows the keys. Still pictures
// are read on a queue of their own, the playing on another.
class VideoEditorViewController final : public QWidget, public VideoEditorView {
    Q_OBJECT

public:
    VideoEditorViewController(QSize size, std::unique_ptr<VideoEditorViewModel> viewModel, QWidget* parent = nullptr);
    ~VideoEditorViewController() override;

    VideoEditorViewModel& viewModel() const { return *m_viewModel; }

    bool canBeginTrimming() const override;
    void beginTrimming() override;
    void showExportProgress(float progress) override;
    void hideExportProgress() override;
    void showError(const QString& message) override;

    // The movie's area of the size it was made with, and the trimming
    // controls below it.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openMovie();
    // Shows the frame on screen at the time, in seconds.
    void showFrame(double seconds);
    void togglePlayback();
    // Moves the playhead by frames while paused.
    void stepFrames(int frames);
    void handlePlaybackFailure();
    void updatePlaybackButton();
    void showTimes();
    void confirmTrimming();
    void layOutOverlay();

    const QSize m_size;
    std::unique_ptr<VideoEditorViewModel> m_viewModel;
    MoviePictureView* const m_preview;
    PlaybackButton* const m_playbackButton;
    VideoRangeSlider* const m_slider;
    QLabel* const m_timesLabel;
    QLabel* const m_keysHint;
    VideoEditorButton* const m_trimButton;
    VideoEditorButton* const m_cancelButton;
    QWidget* const m_exportingBackgroundView;
    QLabel* const m_exportingLabel;
    QLabel* const m_percentsLabel;
    VideoEditorPlayback* const m_playback;
    std::optional<std::chrono::milliseconds> m_duration;
    bool m_isTrimming = false;
    bool m_playbackFailed = false;
    bool m_playbackFailureShown = false;
    // The latest picture asked for; earlier answers are dropped.
    int m_frameRequest = 0;
    std::shared_ptr<MovieFrameReader> m_reader;
    SerialQueue m_readingQueue{QStringLiteral("com.orvel.VideoEditorFrames")};
};

} // namespace orvel
