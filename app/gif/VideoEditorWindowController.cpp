#include "app/gif/VideoEditorWindowController.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/gif/VideoEditorViewController.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// Below this a side's fraction is the arithmetic's rounding, not a part of a
// point that needs one more.
constexpr qreal kRoundingSlack = 1e-6;

} // namespace

VideoEditorWindowController* VideoEditorWindowController::make(const QUrl& videoFileURL,
                                                               const VideoEditorOptions& options,
                                                               ResultCallback resultCallback,
                                                               const VideoEditorHelper& helper)
{
    assertMainThread("VideoEditorWindowController::make");
    auto* controller = new VideoEditorWindowController(helper.editorWindowSize(videoFileURL), videoFileURL, options);
    controller->setResultCallback(std::move(resultCallback));
    return controller;
}

VideoEditorWindowController::VideoEditorWindowController(const std::optional<QSizeF>& movieSize,
                                                         const QUrl& videoFileURL, const VideoEditorOptions& options)
    : m_editorViewController(new VideoEditorViewController(
          // Whole points, as the window system places windows.
          movieSize ? QSize(static_cast<int>(std::ceil(movieSize->width() - kRoundingSlack)),
                            static_cast<int>(std::ceil(movieSize->height() - kRoundingSlack)))
                    : defaultSize,
          std::make_unique<VideoEditorViewModel>(videoFileURL, options), this))
{
    setObjectName(QStringLiteral("videoEditorWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(QStringLiteral("video_editor_wc_windowTitle")));
    setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editorViewController);
    // The movie at its size with its controls below it; a movie of unknown
    // size gets the default window, controls included.
    resize(movieSize ? m_editorViewController->sizeHint() : defaultSize);
}

const QUrl& VideoEditorWindowController::videoFileURL() const
{
    return m_editorViewController->viewModel().videoFileURL();
}

const VideoEditorOptions& VideoEditorWindowController::options() const
{
    return m_editorViewController->viewModel().options();
}

void VideoEditorWindowController::setResultCallback(ResultCallback callback)
{
    m_resultCallback = std::move(callback);
    m_editorViewController->viewModel().setResultCallback([this](const VideoEditorResult& result) {
        m_reported = true;
        if (m_resultCallback)
            m_resultCallback(result);
    });
}

void VideoEditorWindowController::closeEvent(QCloseEvent* event)
{
    // The opener closes the window when it handles the result; a close by
    // the user first tells the opener the editing was cancelled.
    if (!m_reported)
        m_editorViewController->viewModel().cancel();
    QWidget::closeEvent(event);
}

} // namespace orvel
