#include "app/gif/VideoEditorWindowController.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

VideoEditorWindowController* VideoEditorWindowController::make(const QUrl& videoFileURL,
                                                               const VideoEditorOptions& options,
                                                               ResultCallback resultCallback)
{
    auto* controller = new VideoEditorWindowController(videoFileURL, options);
    controller->setResultCallback(std::move(resultCallback));
    return controller;
}

VideoEditorWindowController::VideoEditorWindowController(QUrl videoFileURL, VideoEditorOptions options)
    : m_videoFileURL(std::move(videoFileURL)), m_options(options)
{
    setObjectName(QStringLiteral("videoEditorWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(m_videoFileURL.toLocalFile()).fileName());
    auto* message = new QLabel(tr("Trimming recordings is not available yet."), this);
    message->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    resize(480, 160);
}

void VideoEditorWindowController::closeEvent(QCloseEvent* event)
{
    report({});
    QWidget::closeEvent(event);
}

void VideoEditorWindowController::report(const VideoEditorResult& result)
{
    if (m_reported)
        return;
    m_reported = true;
    if (m_resultCallback)
        m_resultCallback(result);
}

} // namespace orvel
