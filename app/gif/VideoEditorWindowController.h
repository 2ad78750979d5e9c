#pragma once

#include "app/controls/MiniaturizableWindowController.h"
#include "app/gif/VideoEditorHelper.h"
#include "app/gif/VideoEditorViewModel.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvel {

class VideoEditorViewController;

// The video editor's window, sized to its movie. Closing it cancels the
// editing unless a result was reported already, so that a window closed by
// its opener after a result never reports a second one.
class VideoEditorWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    using ResultCallback = VideoEditorViewModel::ResultCallback;

    static constexpr QSize defaultSize{730, 730};
    static constexpr QSize minimumSize{300, 300};

    // Builds the window, its view and its view model; the caller shows it.
    static VideoEditorWindowController* make(const QUrl& videoFileURL, const VideoEditorOptions& options,
                                             ResultCallback resultCallback,
                                             const VideoEditorHelper& helper = VideoEditorHelper());

    QWidget* window() override { return this; }

    VideoEditorViewController* editorViewController() const { return m_editorViewController; }
    const QUrl& videoFileURL() const;
    const VideoEditorOptions& options() const;
    void setResultCallback(ResultCallback callback);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The movie's size in points, when it is known.
    VideoEditorWindowController(const std::optional<QSizeF>& movieSize, const QUrl& videoFileURL,
                                const VideoEditorOptions& options);

    VideoEditorViewController* const m_editorViewController;
    ResultCallback m_resultCallback;
    bool m_reported = false;
};

} // namespace orvel
