#include "app/capture/SelectionWindowController.h"

#include "app/capture/CaptureWindowTitles.h"
#include "app/controls/AppColors.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/Compositing.h"
#include "Platform/windows/WindowInputShape.h"

#include <QScreen>
#include <QWindow>

namespace orvel {

namespace {

constexpr Qt::WindowFlags overlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

SelectionView* SelectionWindowControllerAssembler::makeWindow(QScreen& screen)
{
    auto* window = new SelectionView(screen.geometry());
    window->setWindowFlags(overlayFlags);
    window->setWindowTitle(CaptureWindowTitles::overlay);
    // Without a compositing manager nothing blends a window's alpha with what
    // lies beneath, and the view paints every pixel it shows: the frozen
    // screen, or a frame cut to its shape. An alpha channel would only make
    // the X server composite the window itself, through a copy as large as
    // the screen that it allocates anew each time the window is shown.
    window->setAttribute(Qt::WA_TranslucentBackground, Compositing::isActive());
    window->setAttribute(Qt::WA_DeleteOnClose);
    placeOnScreen(*window, screen);
    return window;
}

bool SelectionWindowControllerAssembler::suitsTheDesktop(const SelectionView& window)
{
    return window.testAttribute(Qt::WA_TranslucentBackground) == Compositing::isActive();
}

void SelectionWindowControllerAssembler::placeOnScreen(SelectionView& window, QScreen& screen)
{
    // A window lowered below an alert in its former capture floats again.
    if (window.windowFlags() != overlayFlags)
        window.setWindowFlags(overlayFlags);
    window.setScreen(&screen);
    window.setGeometry(screen.geometry());
}

SelectionWindowController::SelectionWindowController(SelectionView* window, std::unique_ptr<MouseEventsMonitor> monitor)
    : m_window(window)
    , m_inputShape(PlatformLoader::forApplication().createWindowInputShape())
    , m_mouseEventsMonitor(std::move(monitor))
{
    m_window->setDelegate(this);
}

SelectionWindowController::~SelectionWindowController()
{
    if (m_window)
        m_window->close();
}

void SelectionWindowController::showWindow()
{
    assertMainThread("SelectionWindowController::showWindow");
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SelectionWindowController::setSelection(std::weak_ptr<const SelectionViewFrameValidator> frameValidator,
                                             bool notifyDelegate, const std::optional<QImage>& image,
                                             InitialImageMode imageMode, const QRectF& rect)
{
    assertMainThread("SelectionWindowController::setSelection");
    m_window->setFrameValidator(std::move(frameValidator));
    m_window->updateSelection(rect, notifyDelegate, true, image, imageMode);
}

void SelectionWindowController::animateSelection(const QRectF& rect, std::chrono::milliseconds duration,
                                                 std::function<void()> completion)
{
    assertMainThread("SelectionWindowController::animateSelection");
    if (SelectionDelegate* delegate = m_selectionDelegate.get())
        delegate->selectionWillAnimate(rect, duration, QEasingCurve::InQuad);
    m_window->updateSelectionPaths(rect, true, std::move(completion));
}

void SelectionWindowController::startMouseHighlighting()
{
    assertMainThread("SelectionWindowController::startMouseHighlighting");
    if (!m_needHighlightMouseDuringRecording)
        return;
    m_mouseEventsCancellable = m_mouseEventsMonitor->mouseEventsSubject().sink(
        [weakSelf = QPointer(this)](const MouseEvent& event) {
            if (weakSelf)
                weakSelf->handleMouseEvent(event);
        });
    m_mouseEventsMonitor->start();
}

void SelectionWindowController::stopMouseHighlighting()
{
    assertMainThread("SelectionWindowController::stopMouseHighlighting");
    m_mouseEventsMonitor->stop();
    m_window->removeMouseCircle();
}

void SelectionWindowController::handleMouseEvent(const MouseEvent& event)
{
    if (!m_window)
        return;
    // Events of other programs' windows carry screen locations.
    const QPointF location = event.window ? event.window->mapToGlobal(event.locationInWindow) : event.locationInWindow;
    const QPointF inView = m_window->mapFromGlobal(location);
    switch (event.type) {
    case MouseEventType::leftMouseDown:
    case MouseEventType::leftMouseDragged:
    case MouseEventType::rightMouseDown:
    case MouseEventType::rightMouseDragged: {
        const bool left = event.type == MouseEventType::leftMouseDown || event.type == MouseEventType::leftMouseDragged;
        const QColor colour = left ? QColor(Qt::black) : AppColors::appGreenColor();
        if (m_window->mouseCircle())
            m_window->updateMouseCircle(inView, colour);
        else
            m_window->addMouseCircle(inView, colour);
        break;
    }
    case MouseEventType::leftMouseUp:
    case MouseEventType::rightMouseUp:
        m_window->removeMouseCircle();
        break;
    case MouseEventType::mouseMoved:
        break;
    }
}

void SelectionWindowController::selectionViewDidReceiveMouseDown()
{
    if (SelectionDelegate* delegate = m_selectionDelegate.get())
        delegate->selectionDidReceiveMouseDown();
}

void SelectionWindowController::selectionViewDidChangeFrame(const QRectF& frame)
{
    if (SelectionDelegate* delegate = m_selectionDelegate.get())
        delegate->selectionDidChangeFrame(frame);
}

void SelectionWindowController::selectionViewDidReceiveDoubleClick()
{
    if (SelectionDelegate* delegate = m_selectionDelegate.get())
        delegate->selectionDidReceiveDoubleClick();
}

void SelectionWindowController::timerBeforeRecordingWillStart(int)
{
    prepareForRecording();
}

void SelectionWindowController::screencastWillStart(const QRectF&)
{
    prepareForRecording();
}

void SelectionWindowController::screencastDidFailToStart(const ErrorValue&)
{
    hideBorder();
}

void SelectionWindowController::screencastDidStart()
{
    showBorder(AppColors::appOrangeColor());
    startMouseHighlighting();
}

void SelectionWindowController::screencastDidFinish(const QUrl&, bool)
{
    hideBorder();
    stopMouseHighlighting();
}

void SelectionWindowController::screencastDidPause()
{
    showBorder(AppColors::appGreenColor());
    stopMouseHighlighting();
}

void SelectionWindowController::screencastDidResume()
{
    screencastDidStart();
}

void SelectionWindowController::screencastDidStop(const std::optional<ErrorValue>&)
{
    hideBorder();
    stopMouseHighlighting();
}

void SelectionWindowController::addToSelectionView(QWidget* view)
{
    view->setParent(m_window);
    view->show();
}

qreal SelectionWindowController::webcamSourceHeight() const
{
    return m_window->height();
}

void SelectionWindowController::setIgnoresMouseEvents(bool ignores)
{
    m_window->setIgnoresMouseEvents(ignores);
}

bool SelectionWindowController::ignoresMouseEvents() const
{
    return m_window->ignoresMouseEvents();
}

void SelectionWindowController::setRecordingInputRegion(const QRegion& region)
{
    // Without a shape of its own the window lets every click through, as
    // where the display server cannot shape it.
    const bool shaped = !region.isEmpty()
        && PlatformLoader::forApplication().capabilities(PlatformFacility::inputShape)
               .testFlag(PlatformCapability::inputPassThrough);
    setIgnoresMouseEvents(!shaped);
    if (QWindow* handle = m_window->windowHandle())
        m_inputShape->setInputRegion(*handle, shaped ? region : QRegion());
}

SelectionView* SelectionWindowController::releaseWindow()
{
    // The next capture that takes the window over takes the mouse everywhere.
    if (QWindow* handle = m_window ? m_window->windowHandle() : nullptr)
        m_inputShape->resetInputRegion(*handle);
    SelectionView* window = m_window;
    m_window = nullptr;
    return window;
}

void SelectionWindowController::prepareForRecording()
{
    // Clicks pass through the window to the programs being recorded, and
    // the rest of the screen is seen live again: a picture of it, frozen
    // when the capture opened, would stand there for the whole recording.
    setIgnoresMouseEvents(true);
    m_window->removeKnobs();
    m_window->removeBackdrop();
}

void SelectionWindowController::showBorder(const QColor& colour)
{
    m_window->setBorderColor(colour);
    m_window->setBorderHidden(false);
}

void SelectionWindowController::hideBorder()
{
    m_window->setBorderHidden(true);
}

} // namespace orvel
