/*
 * Joins an editor window to the controller of its content. The controller's view fills the window
 * through a layout without margins, and the window's key and press callbacks call straight into
 * the controller, which is told of this object in return.
 */
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/editor/view/ImageEditorMainView.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"

#include <QVBoxLayout>

namespace orvel {

ImageEditorWindowController::ImageEditorWindowController(
    std::unique_ptr<ImageEditorWindow> window, std::unique_ptr<ImageEditorViewController> contentViewController)
    : m_window(std::move(window))
    , m_contentViewController(std::move(contentViewController))
{
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentViewController->mainView());
    ImageEditorViewController* controller = m_contentViewController.get();
    // The callbacks hold a plain pointer and do not keep the controller alive, so they must be
    // cleared before it goes.
    m_window->keyDownHandler = [controller](QKeyEvent* event) { controller->keyDown(event); };
    m_window->mouseDownHandler = [controller](QMouseEvent* event) { controller->mouseDown(event); };
    controller->setWindowController(this);
}

ImageEditorWindowController::~ImageEditorWindowController()
{
    // The controller goes before the window that holds its view.
    m_window->keyDownHandler = nullptr;
    m_window->mouseDownHandler = nullptr;
    // Done by hand while the window still exists; with the callbacks already empty, a late key or
    // press finds no controller to call.
    m_contentViewController.reset();
}

QWidget* ImageEditorWindowController::window()
{
    return m_window.get();
}

} // namespace orvel
