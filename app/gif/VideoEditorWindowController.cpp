#include "app/gif/VideoEditorWindowController.h"

#include "app/core/utilities/Strings.h"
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
    const QSizeF size = helper.editorWindowSize(videoFileURL).value_or(QSizeF(defaultSize));
    auto* controller = new VideoEditorWindowController(size, videoFileURL, options);
    controller->setResultCallback(std::move(resultCallback));
    return controller;
}

VideoEditorWindowController::VideoEditorWindowController(QSizeF size, const QUrl& videoFileURL,
                                                         const VideoEditorOptions& options)
    : m_editorViewController(new VideoEditorViewController(
          size.toSize(), std::make_unique<VideoEditorViewModel>(videoFileURL, options), this))
{
    setObjectName(QStringLiteral("videoEditorWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(QStringLiteral("video_editor_wc_windowTitle")));
    setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editorViewController);
    // Whole points, as the window system places windows.
    resize(static_cast<int>(std::ceil(size.width() - kRoundingSlack)),
           static_cast<int>(std::ceil(size.height() - kRoundingSlack)));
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
