#include "app/capture/OCRToolbarWindowController.h"

#include "app/controls/SatelliteWindow.h"

#include "OrvelUI/layout/ViewLayout.h"

#include <QPushButton>
#include <QRegion>

namespace orvel {

OCRToolbarWindowController::OCRToolbarWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                      Qt::NoDropShadowWindowHint))
    , m_contentViewController(new OCRToolbarViewController(m_window.get()))
{
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    // Its button's tool tip shows although the scene's keyboard is elsewhere,
    // as over the scene's other small windows.
    m_window->setAttribute(Qt::WA_AlwaysShowToolTips);
    m_window->resize(kWindowSize);
    // Without a compositor a translucent window shows black: the window is
    // shaped to the round button instead.
    WindowShape::cutTo(*m_window, buttonRegion());
    matchParent(*m_contentViewController);
}

std::unique_ptr<OCRToolbarWindowController> OCRToolbarWindowController::make()
{
    return std::unique_ptr<OCRToolbarWindowController>(new OCRToolbarWindowController());
}

void OCRToolbarWindowController::setOCRButtonVisible(bool visible)
{
    m_contentViewController->ocrTextButton()->setHidden(!visible);
    // The window holds nothing but the button: without it, nothing of the
    // window may stay on screen.
    WindowShape::cutTo(*m_window, visible ? buttonRegion() : QRegion());
}

QRegion OCRToolbarWindowController::buttonRegion()
{
    return QRegion(QRect(QPoint(0, 0), kWindowSize), QRegion::Ellipse);
}

} // namespace orvel
