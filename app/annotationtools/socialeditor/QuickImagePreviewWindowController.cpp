/*
 * Wraps the preview content in a window of its own: assemble makes the content, puts the window
 * around it and stores the image, which reaches the canvas only once the caller shows the window.
 */
#include "app/annotationtools/socialeditor/QuickImagePreviewWindowController.h"

#include "app/annotationtools/socialeditor/QuickImagePreviewController.h"

#include <QVBoxLayout>

namespace orvel {

QuickImagePreviewWindowController::QuickImagePreviewWindowController(QuickImagePreviewController* contentViewController)
    : QWidget(nullptr, Qt::Window)
    , m_contentViewController(contentViewController)
{
    auto* layout = new QVBoxLayout(this);
    // Without margins the content fills the window, as both are contentSize.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(contentViewController);
    resize(QuickImagePreviewController::contentSize);
}

QuickImagePreviewWindowController* QuickImagePreviewAssembler::assemble(const QImage& image)
{
    auto* contentViewController = new QuickImagePreviewController;
    auto* windowController = new QuickImagePreviewWindowController(contentViewController);
    contentViewController->setImageToDisplay(image);
    return windowController;
}

} // namespace orvel
