#include "app/capture/HighlightWindowController.h"

#include "app/controls/SatelliteWindow.h"

#include <QPainter>

namespace orvel {

namespace {

constexpr qreal windowOpacity = 0.5;

// The outline's pixels: the frame's edge, as thick as the border.
QRegion outlineRegion(const QSize& size)
{
    const int width = static_cast<int>(HighlightViewController::borderWidth);
    const QRect outer(QPoint(), size);
    return QRegion(outer).subtracted(QRegion(outer.adjusted(width, width, -width, -width)));
}

} // namespace

HighlightViewController::HighlightViewController(QWidget* parent) : QWidget(parent) {}

void HighlightViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, borderWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

HighlightWindowController::HighlightWindowController(QWidget* window) : m_window(window) {}

HighlightWindowController::~HighlightWindowController()
{
    close();
}

void HighlightWindowController::showWindow(const QRectF& frame)
{
    // Whole points around the window's pixels, which on a scaled desktop
    // may lie between them.
    m_window->setGeometry(frame.toAlignedRect());
    m_window->show();
    m_window->raise();
}

void HighlightWindowController::close()
{
    delete m_window;
}

std::unique_ptr<HighlightWindowController> HighlightControllerAssembler::assemble()
{
    return std::make_unique<HighlightWindowController>(makeHighlightWindow());
}

QWidget* HighlightControllerAssembler::makeHighlightWindow()
{
    QWidget* window = SatelliteWindow::make(new HighlightViewController, outlineRegion);
    // Kept out of the window manager's hands, above everything, and never
    // in the way of a click.
    window->setWindowFlags(window->windowFlags() | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowOpacity(windowOpacity);
    return window;
}

} // namespace orvel
