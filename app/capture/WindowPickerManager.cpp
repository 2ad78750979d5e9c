/*
 * Lets the user point at a window and pick it with a click. Starting turns on a global mouse
 * monitor, the pointer grab, the Escape key and a timer that looks for the pointer; moves and
 * timer ticks both end in outlineWindowAt(), a left button release in the completion. A pick does
 * not end the listening by itself: that takes stopListening(), Escape or a new start. The monitor,
 * the grabber and the window picker are made on first use unless they were passed in.
 */
#include "app/capture/WindowPickerManager.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCursor>

namespace orvel {

namespace {

constexpr std::uint32_t escapeKeyCode = 53;
// How often the pointer is looked for: at the pace of a screen's frames,
// one round trip to the display server each.
constexpr std::chrono::milliseconds pointerWatchInterval{33};

QString describe(const QRectF& frame)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

} // namespace

WindowPickerManager::WindowPickerManager() = default;

WindowPickerManager::WindowPickerManager(std::shared_ptr<const WindowList> windowList,
                                         std::unique_ptr<GlobalMouseMonitor> monitor,
                                         std::unique_ptr<PointerGrabber> pointerGrabber)
    : m_windowList(std::move(windowList))
    , m_globalEventsMonitor(std::move(monitor))
    , m_pointerGrabber(std::move(pointerGrabber))
{
}

WindowPickerManager::~WindowPickerManager()
{
    // The members are checked directly, since the accessors would create a monitor or a grabber
    // just to stop it.
    if (m_globalEventsMonitor)
        m_globalEventsMonitor->stop();
    if (m_pointerGrabber)
        m_pointerGrabber->release();
}

void WindowPickerManager::startListening(PickCompletion completion)
{
    assertMainThread("WindowPickerManager::startListening");
    // Ends an earlier session first; otherwise its connection would stay and each event would also
    // reach the old completion.
    stopListening();
    GlobalMouseMonitor& monitor = globalEventsMonitor();
    const auto started = monitor.start(GlobalMouseMonitor::Events::buttonsAndMotion);
    // The picker stays idle after a failure: no grab, no Escape key, no timer, and the completion
    // is never called.
    if (started.isFailure()) {
        printLine(QStringLiteral("Can't pick a window: ") + started.error().description());
        return;
    }
    m_monitorConnection = connect(&monitor, &GlobalMouseMonitor::mouseEvent, this,
                                  [this, completion = std::move(completion)](const GlobalMouseEvent& event) {
                                      // Moves without a button, and left clicks.
                                      if (event.type == GlobalMouseEvent::Type::mouseMoved
                                          || event.type == GlobalMouseEvent::Type::leftMouseUp)
                                          highlightWindowUnderMouse(event, completion);
                                  });
    // Without the grab the picker still works, but the picking click also
    // reaches the picked window.
    if (const auto taken = pointerGrabber().grab(); taken.isFailure())
        printLine(QStringLiteral("Can't take the pointer while picking a window: ") + taken.error().description());
    // Has to come before followPointer(), whose first look would be ignored by outlineWindowAt()
    // in any other state.
    setListeningState(ListeningState::listening);
    followPointer();
}

void WindowPickerManager::followPointer()
{
    // Forgets the last session's position, so the first look outlines a window even if the pointer
    // hasn't moved since.
    m_pointer.reset();
    const auto outlineWhereThePointerIs = [this] {
        const QPoint pointer = QCursor::pos();
        // With the pointer resting at (200, 150), the first look reads the window list and later
        // ticks skip it until the position changes.
        if (m_pointer != pointer) {
            m_pointer = pointer;
            outlineWindowAt(pointer);
        }
    };
    // Looks once right away, so the outline doesn't wait for the first tick.
    outlineWhereThePointerIs();
    m_pointerWatch.callOnTimeout(this, outlineWhereThePointerIs);
    m_pointerWatch.start(pointerWatchInterval);
}

void WindowPickerManager::stopListening()
{
    assertMainThread("WindowPickerManager::stopListening");
    setListeningState(ListeningState::notListening);
    m_pointerWatch.stop();
    // Every followPointer() connects the timer anew; without this, a second session would run two
    // looks per tick.
    m_pointerWatch.disconnect();
    disconnect(m_monitorConnection);
    if (m_globalEventsMonitor)
        m_globalEventsMonitor->stop();
    if (m_pointerGrabber)
        m_pointerGrabber->release();
    closeHighlight();
}

void WindowPickerManager::setListeningState(ListeningState state)
{
    m_listeningState = state;
    updateEscHotKey();
}

void WindowPickerManager::updateEscHotKey()
{
    // Escape is held only while listening; dropping the HotKey object gives it up.
    if (m_listeningState == ListeningState::notListening) {
        m_escHotKey.reset();
        return;
    }
    m_escHotKey = std::make_unique<HotKey>(escapeKeyCode, 0, [weakSelf = QPointer(this)] {
        if (!weakSelf)
            return;
        weakSelf->stopListening();
        emit weakSelf->pickingCancelled();
    });
}

void WindowPickerManager::highlightWindowUnderMouse(const GlobalMouseEvent& event, const PickCompletion& completion)
{
    if (m_listeningState != ListeningState::listening)
        return;
    if (event.type != GlobalMouseEvent::Type::leftMouseUp) {
        outlineWindowAt(event.position);
        return;
    }
    // The outline goes before the completion runs. The window is looked up afresh at the release
    // position, and the completion gets no value when no ordinary window lies there.
    closeHighlight();
    completion(windowPicker().window(event.position));
}

void WindowPickerManager::outlineWindowAt(const QPoint& point)
{
    if (m_listeningState != ListeningState::listening)
        return;
    if (const std::optional<SystemWindow> window = windowPicker().window(point))
        showHighlight(*window);
    else
        closeHighlight();
}

// Windows are told apart by frame alone, so moving between two with equal frames leaves the
// outline as it is.
void WindowPickerManager::showHighlight(const SystemWindow& window)
{
    // One outline follows the pointer; it is placed anew only when the
    // window under the pointer changes.
    if (m_highlightWindowController && m_highlightedFrame == window.frame)
        return;
    if (!m_highlightWindowController)
        m_highlightWindowController = HighlightControllerAssembler::assemble();
    printDebugLine(QStringLiteral("System window frame = ") + describe(window.frame));
    m_highlightedFrame = window.frame;
    m_highlightWindowController->showWindow(window.frame);
}

void WindowPickerManager::closeHighlight()
{
    // Both go together: the next showHighlight() then builds a new outline, even for the same
    // frame.
    m_highlightWindowController.reset();
    m_highlightedFrame.reset();
}

GlobalMouseMonitor& WindowPickerManager::globalEventsMonitor()
{
    if (!m_globalEventsMonitor)
        m_globalEventsMonitor = PlatformLoader::forApplication().createMouseMonitor();
    return *m_globalEventsMonitor;
}

PointerGrabber& WindowPickerManager::pointerGrabber()
{
    if (!m_pointerGrabber)
        m_pointerGrabber = PlatformLoader::forApplication().createPointerGrabber();
    return *m_pointerGrabber;
}

// The picker is kept once made, with the list passed to the constructor taking precedence over the
// platform's.
const WindowPicker& WindowPickerManager::windowPicker()
{
    if (!m_windowPicker)
        m_windowPicker.emplace(m_windowList ? m_windowList : PlatformLoader::forApplication().createWindowList());
    return *m_windowPicker;
}

} // namespace orvel
