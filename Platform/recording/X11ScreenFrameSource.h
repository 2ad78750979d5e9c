#pragma once

#include "Platform/display/X11Connection.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/grab/X11ScreenGrabber.h"
#include "Platform/recording/ScreenFrameSource.h"

#include <QRect>

#include <xcb/xfixes.h>

#include <atomic>
#include <memory>
#include <thread>

namespace orvel {

// Reads the rectangle from an X server on a thread of its own, each frame
// into a segment shared with the server that it keeps until the frame is
// handled, and draws the pointer in from XFixes.
// Stops by itself when the connection breaks or the screen changes its size.
class X11ScreenFrameSource final : public ScreenFrameSource {
public:
    // nativeRect: in the server's device pixels. displayName: as $DISPLAY
    // spells it; empty for the application's.
    explicit X11ScreenFrameSource(const QRect& nativeRect, const QByteArray& displayName = {});
    ~X11ScreenFrameSource() override;

    Result<void, ScreenRecordingError> start(FrameHandler onFrame, StopHandler onStop) override;
    void stop() override;
    int droppedFrames() const override { return m_dropped.load(); }

private:
    // From the tick after the first read, made as the source started.
    void readFrames(HostTime firstRead);
    std::optional<ScreenRecordingError> readFrame(HostTime stamp);
    static void logTicksWithoutARead(int ticks, int withoutAFrame, int repeated);
    void drawPointer(QImage& frame, xcb_xfixes_get_cursor_image_cookie_t pointerRequest);
    // Whether the frame, read or a repeat of the last one read, was taken:
    // false, and counted as dropped, while too many are in flight.
    bool deliver(VideoFrame frame, bool repeat);
    QSize screenSize() const;
    // Why the recording must stop, asked of the server: it went away, or,
    // given the size the recording started at, its screen has another one now.
    std::optional<ScreenRecordingError> screenChange(std::optional<QSize> startSize) const;

    const QRect m_rect;
    const QByteArray m_displayName;
    // Ours for the pointer and the screen's size; the grabber has its own.
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11ScreenGrabber> m_grabber;
    // The latest frame read, the pointer drawn in, for the ticks the next
    // read comes too late for; a handler that draws into its frame draws
    // into a copy of its own. The reader's.
    QImage m_lastFrame;
    FrameHandler m_onFrame;
    StopHandler m_onStop;
    SerialQueue m_delivery{QString::fromLatin1(deliveryQueueLabel)};
    std::thread m_reader;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_handingOver = false;
    std::atomic<int> m_inFlight = 0;
    std::atomic<int> m_repeatsInFlight = 0;
    // Set at the start from the frame's size.
    int m_mostFramesInFlight = leastFramesInFlight;
    std::atomic<int> m_dropped = 0;
};

} // namespace orvel
