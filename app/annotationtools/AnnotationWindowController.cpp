#include "app/annotationtools/AnnotationWindowController.h"

#include "app/controls/SatelliteWindow.h"

namespace orvel {

std::unique_ptr<AnnotationWindowController> AnnotationWindowController::makeAnnotationWindowController()
{
    return std::unique_ptr<AnnotationWindowController>(new AnnotationWindowController);
}

// Nothing is painted yet, so nothing of the window is there to see: the
// selection shows through whatever the desktop's compositing.
AnnotationWindowController::AnnotationWindowController()
    : m_content(new AnnotationViewController),
      m_window(SatelliteWindow::make(m_content, [](const QSize&) { return QRegion(); }))
{
    setIgnoresMouseEvents(true);
}

AnnotationWindowController::~AnnotationWindowController()
{
    delete m_window;
}

void AnnotationWindowController::applyAnnotationMode()
{
    m_content->setAnnotationMode(m_annotationMode);
}

bool AnnotationWindowController::ignoresMouseEvents() const
{
    return m_window->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void AnnotationWindowController::setIgnoresMouseEvents(bool ignores)
{
    if (ignoresMouseEvents() == ignores)
        return;
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowTransparentForInput, ignores);
    // Changing a flag hides the window.
    if (wasVisible)
        m_window->show();
}

} // namespace orvel
