/*
 * Wraps a toolbar in a satellite window whose shape callback asks the toolbar for its painted
 * region, and deletes that window with the controller.
 */
#include "app/capture/toolbars/AnyToolbarWindowController.h"

#include "app/controls/SatelliteWindow.h"
#include "app/capture/toolbars/AnyToolbarViewController.h"

#include <QWidget>

namespace orvel {

AnyToolbarWindowController::AnyToolbarWindowController(AnyToolbarViewController* content, const QString& title)
    : m_content(content)
    , m_window(SatelliteWindow::make(content, [toolbar = QPointer(content)](const QSize&) {
        return toolbar ? toolbar->paintedRegion() : QRegion();
    }))
{
    m_window->setWindowTitle(title);
}

void AnyToolbarWindowController::clearForNextCapture()
{
    if (m_content)
        m_content->clearForNextCapture();
}

AnyToolbarWindowController::~AnyToolbarWindowController()
{
    // If the window was destroyed earlier, the QPointer is null and the delete does nothing.
    delete m_window;
}

} // namespace orvel
