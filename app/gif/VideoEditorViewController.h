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
class VideoEditorButton;
class VideoRangeSlider;

// The video editor's view: the movie's picture at the handle last moved, the
// range slider with Trim and Cancel as the trimming controls, and the
// "Trimming: NN%..." overlay while the range is exported. Return trims and
// Escape cancels. The movie is read on a queue of its own.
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
    void showFrame(std::chrono::milliseconds time);
    void presentFrame(const QImage& frame);
    void confirmTrimming();
    void layOutOverlay();

    const QSize m_size;
    std::unique_ptr<VideoEditorViewModel> m_viewModel;
    QLabel* const m_preview;
    VideoRangeSlider* const m_slider;
    QLabel* const m_timesLabel;
    VideoEditorButton* const m_trimButton;
    VideoEditorButton* const m_cancelButton;
    QWidget* const m_exportingBackgroundView;
    QLabel* const m_exportingLabel;
    QLabel* const m_percentsLabel;
    QImage m_frame;
    std::optional<std::chrono::milliseconds> m_duration;
    bool m_isTrimming = false;
    // The latest picture asked for; earlier answers are dropped.
    int m_frameRequest = 0;
    std::shared_ptr<MovieFrameReader> m_reader;
    SerialQueue m_readingQueue{QStringLiteral("com.orvel.VideoEditorFrames")};
};

} // namespace orvel
