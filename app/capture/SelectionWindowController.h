#pragma once

#include "app/capture/MouseEventsMonitor.h"
#include "app/capture/SelectionDelegate.h"
#include "app/capture/SelectionView.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/TimerBeforeRecordingManagerHandler.h"
#include "app/recording/WebcamSourceView.h"

#include "Platform/reactive/Cancellable.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QRegion;
class QScreen;

namespace orvel {

class WindowInputShape;

// Builds the full-screen selection window of a screen: frameless, kept above
// other windows, taking the mouse, translucent while a compositing manager
// blends windows. The selection view is the window itself.
class SelectionWindowControllerAssembler {
public:
    static SelectionView* makeWindow(QScreen& screen);
    // Whether the window still suits the desktop: a compositing manager may
    // have come or gone since it was made.
    static bool suitsTheDesktop(const SelectionView& window);
    // Sets the window over the whole screen at the overlay's level.
    static void placeOnScreen(SelectionView& window, QScreen& screen);
};

// Owns the selection window of one screen and passes its reports on to the
// capture scene; gives the scene the operations it needs on the selection.
// During a recording it stops taking the mouse, outlines the recorded area
// (orange while recording, green while paused) and, when asked, draws a
// circle wherever a mouse button is held, on any program's window. Main thread.
class SelectionWindowController final : public QObject,
                                        public SelectionViewDelegate,
                                        public ScreencastEventsHandler,
                                        public TimerBeforeRecordingManagerHandler,
                                        public WebcamSourceView,
                                        public MouseHighligtherView {
    Q_OBJECT

public:
    // Takes the window (from the assembler); closes it when destroyed.
    explicit SelectionWindowController(SelectionView* window,
                                       std::unique_ptr<MouseEventsMonitor> monitor = std::make_unique<MouseEventsMonitor>());
    ~SelectionWindowController() override;

    template<class Delegate>
    void setSelectionDelegate(Delegate* delegate) { m_selectionDelegate.set(delegate); }

    SelectionView* selectionView() const { return m_window; }
    // Hands the window over instead of closing it with the controller; the
    // controller must go right after.
    SelectionView* releaseWindow();
    QRectF selectionRect() const { return m_window->selectionRect(); }

    // Brings the window to the front with the keyboard focus.
    void showWindow();
    // Places the selection (window coordinates) kept on screen by the
    // validator, resetting the dimming; see SelectionView::updateSelection().
    void setSelection(std::weak_ptr<const SelectionViewFrameValidator> frameValidator, bool notifyDelegate,
                      const std::optional<QImage>& image, InitialImageMode imageMode, const QRectF& rect);
    void removeInitialImage(bool onlyIfFull) { m_window->removeInitialImage(onlyIfFull); }
    void setBackdrop(const QImage& picture) { m_window->setBackdrop(picture); }
    void addKnobs() { m_window->addKnobs(); }
    void removeKnobs() { m_window->removeKnobs(); }
    // While annotating, clicks go through the overlay to the annotation layer.
    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const;
    // While recording, only the region (window coordinates) takes the mouse:
    // clicks anywhere else reach the recorded programs, with or without a
    // compositing manager. An empty region lets every click through.
    void setRecordingInputRegion(const QRegion& region);
    // Tells the scene first, then animates the view (with its own timing).
    void animateSelection(const QRectF& rect, std::chrono::milliseconds duration, std::function<void()> completion);

    bool needHighlightMouseDuringRecording() const { return m_needHighlightMouseDuringRecording; }
    void startMouseHighlighting();
    void stopMouseHighlighting();

    // SelectionViewDelegate
    void selectionViewDidReceiveMouseDown() override;
    void selectionViewDidChangeFrame(const QRectF& frame) override;
    void selectionViewDidReceiveDoubleClick() override;

    // ScreencastEventsHandler
    void screencastWillStart(const QRectF& rect) override;
    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastDidStart() override;
    void screencastDidFinish(const QUrl& url, bool skipUpload) override;
    void screencastDidPause() override;
    void screencastDidResume() override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

    // TimerBeforeRecordingManagerHandler
    void timerBeforeRecordingWillStart(int seconds) override;

    // WebcamSourceView
    void addToSelectionView(QWidget* view) override;
    QRectF webcamSourceFrame() const override { return selectionRect(); }
    qreal webcamSourceHeight() const override;

    // MouseHighligtherView
    void setNeedHighlightMouseDuringRecording(bool need) override { m_needHighlightMouseDuringRecording = need; }

private:
    // The window lets the mouse through for the rest of its life, and the
    // knobs and the backdrop go.
    void prepareForRecording();
    void showBorder(const QColor& colour);
    void hideBorder();
    void handleMouseEvent(const MouseEvent& event);

    QPointer<SelectionView> m_window;
    std::unique_ptr<WindowInputShape> m_inputShape;
    WeakDelegate<SelectionDelegate> m_selectionDelegate;
    bool m_needHighlightMouseDuringRecording = false;
    std::unique_ptr<MouseEventsMonitor> m_mouseEventsMonitor;
    Cancellable m_mouseEventsCancellable;
};

} // namespace orvel
