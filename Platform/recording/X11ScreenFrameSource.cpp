#include "Platform/recording/X11ScreenFrameSource.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/recording/FramePacer.h"

#include <QPainter>

#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <pthread.h>

namespace orvel {

namespace {

using Started = Result<void, ScreenRecordingError>;

constexpr auto kFrameInterval = std::chrono::nanoseconds(std::chrono::seconds(1)) / ScreenFrameSource::framesPerSecond;
// Half a second: the most ticks in a row that get the last frame again.
constexpr int kMostRepeatedTicks = ScreenFrameSource::framesPerSecond / 2;
// How often the screen's size is asked for: a round trip, not worth making
// for every frame.
constexpr int kFramesBetweenGeometryChecks = 15;

bool hasXFixes(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return false;
    // The server answers cursor requests only to a client that told its version.
    xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    std::free(version);
    return version != nullptr;
}

} // namespace

X11ScreenFrameSource::X11ScreenFrameSource(const QRect& nativeRect, const QByteArray& displayName)
    : m_rect(nativeRect)
    , m_displayName(displayName)
{
}

X11ScreenFrameSource::~X11ScreenFrameSource()
{
    stop();
}

QSize X11ScreenFrameSource::screenSize() const
{
    xcb_connection_t* connection = m_connection->get();
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_connection->root()), nullptr);
    const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
    std::free(geometry);
    return size;
}

// A server that went away between a read and this question answers with no
// size at all: that is a lost connection, never a screen of another size.
std::optional<ScreenRecordingError> X11ScreenFrameSource::screenChange(std::optional<QSize> startSize) const
{
    const QSize size = screenSize();
    if (!size.isValid() || xcb_connection_has_error(m_connection->get()))
        return ScreenRecordingError{ScreenRecordingError::Kind::connectionLost, {}};
    if (startSize && size != *startSize)
        return ScreenRecordingError{ScreenRecordingError::Kind::geometryChanged, {}};
    return std::nullopt;
}

Result<void, ScreenRecordingError> X11ScreenFrameSource::start(FrameHandler onFrame, StopHandler onStop)
{
    m_connection = std::make_unique<X11Connection>(m_displayName);
    if (!m_connection->isOpen())
        return Started::failure({ScreenRecordingError::Kind::unsupportedDisplay, QStringLiteral("no X server")});
    if (!hasXFixes(m_connection->get()))
        return Started::failure({ScreenRecordingError::Kind::grabFailed, QStringLiteral("no XFixes extension")});
    m_grabber = std::make_unique<X11ScreenGrabber>(m_displayName);
    m_onFrame = std::move(onFrame);
    m_onStop = std::move(onStop);
    m_stopping = false;
    m_handingOver = true;
    // The first read tells at once whether the rectangle can be read at all,
    // and is the recording's first frame: on a busy machine, where a read
    // waits long for the server, a second read before the first picture
    // would put it that much later.
    const HostTime firstRead = hostClockNow();
    if (std::optional<ScreenRecordingError> unread = readFrame(firstRead)) {
        m_handingOver = false;
        return Started::failure(*unread);
    }
    // Each frame on its way holds the segment it was read into, and so do
    // the last frame, kept for the repeats, and the one being read: the
    // budget counts what the segments pin.
    m_mostFramesInFlight = static_cast<int>(std::max<std::size_t>(
        leastFramesInFlight, maxBytesInFlight / X11ScreenGrabber::streamSegmentBytes(m_lastFrame)));
    m_grabber->keepSegments(m_mostFramesInFlight + 2);
    m_reader = std::thread(&X11ScreenFrameSource::readFrames, this, firstRead);
    return Started::success();
}

void X11ScreenFrameSource::stop()
{
    m_stopping = true;
    if (m_reader.joinable())
        m_reader.join();
    // The frames read before the stop are handed over before it returns: on
    // a busy machine they are the movie's last half second. From the
    // delivery queue itself, those behind the caller are not.
    m_delivery.sync([] {});
    m_handingOver = false;
}

void X11ScreenFrameSource::readFrames(HostTime firstRead)
{
    pthread_setname_np(pthread_self(), "ScreenFrames");
    // Asked here, not as the recording starts: a round trip, which a busy
    // machine makes long.
    const QSize startSize = screenSize();
    FramePacer::hostClock().sleepUntil(firstRead + kFrameInterval);
    const int droppedBefore = m_dropped.load();
    FramePacer pacer(FramePacer::hostClock(), kFrameInterval, kMostRepeatedTicks);
    int reads = 0;
    const auto read = [&](HostTime stamp) {
        std::optional<ScreenRecordingError> error = readFrame(stamp);
        if (!error && reads++ % kFramesBetweenGeometryChecks == 0)
            error = screenChange(startSize);
        if (error) {
            m_delivery.async([this, error = *error] {
                if (m_onStop && !m_stopping)
                    m_onStop(error);
            });
        }
        return !error;
    };
    int repeated = 0;
    const auto repeat = [&](HostTime stamp) {
        if (!m_lastFrame.isNull() && deliver({m_lastFrame, stamp}, true))
            ++repeated;
    };
    pacer.run(m_stopping, read, repeat);
    m_dropped += pacer.lostTicks();
    // The read as the source started is a tick of its own, with its frame.
    logTicksWithoutARead(pacer.ticks() + 1, m_dropped.load() - droppedBefore, repeated);
}

// A tick whose frame is a copy shows the picture a frame longer, one with
// none a still picture for longer than that: the log tells how many, which
// a busy machine brings about. Each tick is counted once: it has a frame
// handed over, read or repeated, or none.
void X11ScreenFrameSource::logTicksWithoutARead(int ticks, int withoutAFrame, int repeated)
{
    if ((repeated == 0 && withoutAFrame == 0) || ticks == 0)
        return;
    const QString line = QStringLiteral("The screen recording handed over %1 frames for %2 ticks: %3 of them repeat "
                                        "the frame before, read late, and %4 ticks have none, as the reading "
                                        "stalled or the recorder was behind")
                             .arg(ticks - withoutAFrame)
                             .arg(ticks)
                             .arg(repeated)
                             .arg(withoutAFrame);
    // One line a recording, each of them wanted whole.
    if (!LibraryLog::writeOwnLineToLog(LibraryLog::Level::warning, line))
        LibraryLog::write(LibraryLog::Level::warning, QStringLiteral("recording.ticksWithoutARead"), line);
}

std::optional<ScreenRecordingError> X11ScreenFrameSource::readFrame(HostTime stamp)
{
    // The pointer is asked for before the pixels, on our connection, so the
    // server answers both when it next runs: a busy machine makes each wait
    // for the server long.
    xcb_connection_t* connection = m_connection->get();
    const xcb_xfixes_get_cursor_image_cookie_t pointerRequest = xcb_xfixes_get_cursor_image(connection);
    xcb_flush(connection);
    Result<QImage, ScreenGrabError> pixels = m_grabber->grabNow(m_rect);
    if (pixels.isFailure()) {
        xcb_discard_reply(connection, pointerRequest.sequence);
        // The grabber's connection is its own; a round trip on ours tells
        // whether the server is still there.
        if (const std::optional<ScreenRecordingError> lost = screenChange(std::nullopt))
            return lost;
        return ScreenRecordingError{ScreenRecordingError::Kind::grabFailed, pixels.error().description()};
    }
    m_lastFrame = std::move(pixels).value();
    drawPointer(m_lastFrame, pointerRequest);
    if (xcb_connection_has_error(connection))
        return ScreenRecordingError{ScreenRecordingError::Kind::connectionLost, {}};
    deliver({m_lastFrame, stamp}, false);
    return std::nullopt;
}

void X11ScreenFrameSource::drawPointer(QImage& frame, xcb_xfixes_get_cursor_image_cookie_t pointerRequest)
{
    xcb_xfixes_get_cursor_image_reply_t* cursor
        = xcb_xfixes_get_cursor_image_reply(m_connection->get(), pointerRequest, nullptr);
    if (!cursor)
        return;
    const QPoint topLeft(cursor->x - cursor->xhot - m_rect.x(), cursor->y - cursor->yhot - m_rect.y());
    const QRect area(topLeft, QSize(cursor->width, cursor->height));
    if (area.intersects(frame.rect())) {
        // XFixes gives premultiplied ARGB, one 32-bit value a pixel.
        const QImage pointer(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor)),
                             cursor->width, cursor->height, cursor->width * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        painter.drawImage(topLeft, pointer);
    }
    std::free(cursor);
}

bool X11ScreenFrameSource::deliver(VideoFrame frame, bool repeat)
{
    // A repeat holds the pixels of the last frame read, which the reader
    // keeps anyway: the ticks of a stall, which come at once, are not turned
    // away for the memory of frames that are not there, up to a stall's worth.
    std::atomic<int>& inFlight = repeat ? m_repeatsInFlight : m_inFlight;
    if (inFlight.load() >= (repeat ? kMostRepeatedTicks : m_mostFramesInFlight)) {
        ++m_dropped;
        return false;
    }
    ++inFlight;
    m_delivery.async([this, &inFlight, frame = std::move(frame)]() mutable {
        if (m_onFrame && m_handingOver)
            m_onFrame(std::move(frame));
        --inFlight;
    });
    return true;
}

} // namespace orvel
