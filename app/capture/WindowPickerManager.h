#pragma once

#include "app/capture/HighlightWindowController.h"
#include "app/capture/WindowPicker.h"
#include "app/core/hotkeys/HotKey.h"

#include "Platform/input/GlobalMouseMonitor.h"
#include "Platform/input/PointerGrabber.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Lets people pick a window by pointing at it: while it listens, the window
// under the pointer is outlined, a left click picks the window under the
// pointer (or none, on the desktop), and Escape, taken from the whole
// desktop meanwhile, stops without picking. The pointer is taken from the
// other programs meanwhile too, so that the picking click reaches none of
// them. The picker keeps listening after a pick until its handler stops it.
// Main thread.
class WindowPickerManager : public QObject {
    Q_OBJECT

public:
    enum class ListeningState { listening, notListening };
    using PickCompletion = std::function<void(std::optional<SystemWindow>)>;

    WindowPickerManager();
    WindowPickerManager(std::shared_ptr<const WindowList> windowList, std::unique_ptr<GlobalMouseMonitor> monitor,
                        std::unique_ptr<PointerGrabber> pointerGrabber);
    ~WindowPickerManager() override;

    virtual ListeningState listeningState() const { return m_listeningState; }

    // Ends an earlier listening period first; the handler hears of every
    // click until listening stops.
    virtual void startListening(PickCompletion completion);
    // Removes the monitor, the Escape key, the pointer grab and the outline;
    // the handler is not called.
    virtual void stopListening();

    // The outline on screen, if any.
    HighlightWindowController* highlightWindowController() const { return m_highlightWindowController.get(); }

signals:
    // Escape stopped the listening: the handler hears nothing more.
    void pickingCancelled();

private:
    void setListeningState(ListeningState state);
    void updateEscHotKey();
    // Outlines the window under the pointer; a click reports it.
    void highlightWindowUnderMouse(const GlobalMouseEvent& event, const PickCompletion& completion);
    // The outline goes where the pointer is, whatever moved it: a pointer
    // warped by a program (xdotool, a remote desktop) sends the mouse
    // monitor nothing, and one at rest over a window is outlined from the
    // start.
    void followPointer();
    void outlineWindowAt(const QPoint& point);
    void showHighlight(const SystemWindow& window);
    void closeHighlight();
    GlobalMouseMonitor& globalEventsMonitor();
    PointerGrabber& pointerGrabber();
    const WindowPicker& windowPicker();

    std::shared_ptr<const WindowList> m_windowList;
    std::optional<WindowPicker> m_windowPicker;
    std::unique_ptr<GlobalMouseMonitor> m_globalEventsMonitor;
    QMetaObject::Connection m_monitorConnection;
    std::unique_ptr<PointerGrabber> m_pointerGrabber;
    std::unique_ptr<HotKey> m_escHotKey;
    std::unique_ptr<HighlightWindowController> m_highlightWindowController;
    std::optional<QRectF> m_highlightedFrame;
    QTimer m_pointerWatch;
    std::optional<QPoint> m_pointer;
    ListeningState m_listeningState = ListeningState::notListening;
};

} // namespace orvel
