#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

// What the trim window does with the files once a movie is trimmed.
struct VideoEditorOptions {
    bool deleteInitialFileAfterTrimming = false;
    bool renameTrimmedFileToInitialFileName = false;
};

// How a trim window ended: with the trimmed movie, or cancelled.
struct VideoEditorResult {
    std::optional<QUrl> trimmedFileURL;

    bool isCancelled() const { return !trimmedFileURL; }
};

// The trim window of a recording. Until trimming lands the window names the
// recording and says so; closing it reports a cancellation.
class VideoEditorWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    using ResultCallback = std::function<void(const VideoEditorResult& result)>;

    static VideoEditorWindowController* make(const QUrl& videoFileURL, const VideoEditorOptions& options,
                                             ResultCallback resultCallback);

    QWidget* window() override { return this; }

    const QUrl& videoFileURL() const { return m_videoFileURL; }
    const VideoEditorOptions& options() const { return m_options; }
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VideoEditorWindowController(QUrl videoFileURL, VideoEditorOptions options);
    void report(const VideoEditorResult& result);

    QUrl m_videoFileURL;
    VideoEditorOptions m_options;
    ResultCallback m_resultCallback;
    bool m_reported = false;
};

} // namespace orvel
