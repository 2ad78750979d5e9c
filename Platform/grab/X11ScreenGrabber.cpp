#include "Platform/grab/X11ScreenGrabber.h"

#include <xcb/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace orvel {

namespace {

using GrabResult = Result<QImage, ScreenGrabError>;

GrabResult failure(ScreenGrabError::Kind kind)
{
    return GrabResult::failure(ScreenGrabError{kind});
}

const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen)
{
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen.root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t& setup, std::uint8_t depth)
{
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// The Qt format whose memory layout is that of the server's Z pixmaps.
std::optional<QImage::Format> imageFormat(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = rootVisual(screen);
    if (!visual || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    const int bits = bitsPerPixel(*setup, screen.root_depth);
    if (bits == 32 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff)
        return QImage::Format_RGB32;
    if (bits == 16 && visual->red_mask == 0xf800 && visual->green_mask == 0x7e0 && visual->blue_mask == 0x1f)
        return QImage::Format_RGB16;
    return std::nullopt;
}

// The server leaves the unused top byte of a 32-bit pixel at zero, while Qt
// takes the top byte of an RGB32 pixel for opaque white's 0xff: left at zero,
// every copy into an image with alpha would come out fully transparent.
// Done for every frame of a recording: the pixels go in runs of a fixed
// length, which the compiler turns into vector instructions, several times
// faster than one pixel at a time.
void makeOpaque(QImage& image)
{
    if (image.format() != QImage::Format_RGB32)
        return;
    constexpr int run = 16;
    const int width = image.width();
    for (int line = 0; line < image.height(); ++line) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(line));
        int x = 0;
        for (; x + run <= width; x += run) {
            for (int inRun = 0; inRun < run; ++inRun)
                pixels[x + inRun] |= 0xff000000u;
        }
        for (; x < width; ++x)
            pixels[x] |= 0xff000000u;
    }
}

// The server pads each line of a Z pixmap to 32 bits, as Qt does its images.
int bytesPerLine(int width, QImage::Format format)
{
    const int bytesPerPixel = format == QImage::Format_RGB16 ? 2 : 4;
    return (width * bytesPerPixel + 3) & ~3;
}

bool hasSharedMemory(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    xcb_shm_query_version_reply_t* version
        = xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    std::free(version);
    return version != nullptr;
}

} // namespace

X11ScreenGrabber::X11ScreenGrabber(const QByteArray& displayName) : m_connection(displayName)
{
    if (!m_connection.isOpen())
        return;
    m_format = imageFormat(m_connection.get(), *m_connection.screen());
    m_sharedMemory = hasSharedMemory(m_connection.get());
}

void X11ScreenGrabber::grab(const QRect& nativeRect, ScreenGrabCompletion completion)
{
    Result<QImage, ScreenGrabError> pixels = grabNow(nativeRect);
    if (pixels.isSuccess())
        completion(std::move(pixels).value());
    else
        completion(pixels.error());
}

void X11ScreenGrabber::keepSegments(int count)
{
    std::lock_guard lock(m_mutex);
    m_segmentsKept = static_cast<std::size_t>(std::max(count, 1));
    m_forStream = true;
    // Those kept so far are the screen's size.
    letGoOfKeptSegmentsBeyond(0);
    xcb_flush(m_connection.get());
}

std::size_t X11ScreenGrabber::streamSegmentBytes(const QImage& image)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (static_cast<std::size_t>(image.sizeInBytes()) + page - 1) / page * page;
}

void X11ScreenGrabber::releaseKeptMemory()
{
    std::lock_guard lock(m_mutex);
    letGoOfKeptSegmentsBeyond(0);
    xcb_flush(m_connection.get());
}

Result<QImage, ScreenGrabError> X11ScreenGrabber::grabNow(const QRect& nativeRect)
{
    std::lock_guard lock(m_mutex);
    if (!m_connection.isOpen())
        return failure(ScreenGrabError::Kind::unsupportedDisplay);
    if (!m_format)
        return failure(ScreenGrabError::Kind::unsupportedPixelFormat);
    const xcb_screen_t& screen = *m_connection.screen();
    const QRect area = nativeRect.intersected(QRect(0, 0, screen.width_in_pixels, screen.height_in_pixels));
    if (area.isEmpty())
        return failure(ScreenGrabError::Kind::outsideScreen);
    return m_sharedMemory ? grabShared(area) : grabInReply(area);
}

// Memory shared with the server, attached on both sides. The memory stays
// mapped here while the grabber or an image made from it holds the segment.
struct X11ScreenGrabber::SharedSegment {
    void* memory = nullptr;
    std::size_t size = 0;
    xcb_shm_seg_t serverName = 0;
    // Whether an image's pixels lie in the memory.
    std::atomic<bool> lent{false};
    // The count of the grab that last took it.
    std::uint64_t lastGrab = 0;

    ~SharedSegment() { shmdt(memory); }
};

void X11ScreenGrabber::returnSegment(void* handle)
{
    auto* segment = static_cast<std::shared_ptr<SharedSegment>*>(handle);
    (*segment)->lent = false;
    delete segment;
}

std::shared_ptr<X11ScreenGrabber::SharedSegment> X11ScreenGrabber::attachSegment(std::size_t size)
{
    xcb_connection_t* connection = m_connection.get();
    const int segmentId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segmentId < 0)
        return nullptr;
    void* memory = shmat(segmentId, nullptr, 0);
    const xcb_shm_seg_t serverName = xcb_generate_id(connection);
    xcb_generic_error_t* attachError
        = memory == reinterpret_cast<void*>(-1)
        ? nullptr
        : xcb_request_check(connection,
                            xcb_shm_attach_checked(connection, serverName, static_cast<std::uint32_t>(segmentId), 0));
    // Marked for removal once both sides have attached: the memory goes with
    // the last detach, also when this process dies.
    shmctl(segmentId, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1))
        return nullptr;
    if (attachError) {
        // A server on another machine cannot see this machine's memory.
        std::free(attachError);
        shmdt(memory);
        m_sharedMemory = false;
        return nullptr;
    }
    auto segment = std::make_shared<SharedSegment>();
    segment->memory = memory;
    segment->size = size;
    segment->serverName = serverName;
    return segment;
}

std::shared_ptr<X11ScreenGrabber::SharedSegment> X11ScreenGrabber::freeSegment(std::size_t size)
{
    ++m_grabs;
    std::shared_ptr<SharedSegment> segment = keptFreeSegment(size);
    if (!segment) {
        segment = attachSegment(m_forStream ? size : std::max(size, screenBytes()));
        if (!segment)
            return nullptr;
        segment->lent = true;
        keep(segment);
    }
    segment->lastGrab = m_grabs;
    if (m_forStream)
        letGoOfIdleSegments();
    return segment;
}

std::shared_ptr<X11ScreenGrabber::SharedSegment> X11ScreenGrabber::keptFreeSegment(std::size_t size)
{
    for (const std::shared_ptr<SharedSegment>& kept : m_keptSegments) {
        if (kept->size >= size && !kept->lent.exchange(true))
            return kept;
    }
    return nullptr;
}

// Large enough for any grab of the screen, so that one segment serves every
// screenshot. A stream's segments are the size of its grabs instead: each
// image on its way pins one.
std::size_t X11ScreenGrabber::screenBytes() const
{
    const xcb_screen_t& screen = *m_connection.screen();
    return static_cast<std::size_t>(bytesPerLine(screen.width_in_pixels, *m_format)) * screen.height_in_pixels;
}

void X11ScreenGrabber::letGoOfIdleSegments()
{
    // The grabs take the first free segments: those a backlog of images made
    // lie idle once it is gone, and nothing needs them until the next one.
    std::erase_if(m_keptSegments, [&](const std::shared_ptr<SharedSegment>& kept) {
        if (m_grabs - kept->lastGrab <= streamIdleGrabs || kept->lent.exchange(true))
            return false;
        xcb_shm_detach(m_connection.get(), kept->serverName);
        return true;
    });
}

void X11ScreenGrabber::keep(std::shared_ptr<SharedSegment> segment)
{
    m_keptSegments.push_back(std::move(segment));
    letGoOfKeptSegmentsBeyond(m_segmentsKept);
}

void X11ScreenGrabber::letGoOfKeptSegmentsBeyond(std::size_t count)
{
    // The server lets go of the oldest; an image that still holds its memory
    // keeps it mapped here.
    while (m_keptSegments.size() > count) {
        xcb_shm_detach(m_connection.get(), m_keptSegments.front()->serverName);
        m_keptSegments.erase(m_keptSegments.begin());
    }
}

Result<QImage, ScreenGrabError> X11ScreenGrabber::grabShared(const QRect& area)
{
    xcb_connection_t* connection = m_connection.get();
    const int lineBytes = bytesPerLine(area.width(), *m_format);
    const std::size_t size = static_cast<std::size_t>(lineBytes) * static_cast<std::size_t>(area.height());
    const std::shared_ptr<SharedSegment> segment = freeSegment(size);
    if (!segment)
        return grabInReply(area);

    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, m_connection.root(), static_cast<std::int16_t>(area.x()),
                          static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment->serverName, 0),
        &error);
    std::free(error);
    if (!reply) {
        segment->lent = false;
        return failure(ScreenGrabError::Kind::serverError);
    }
    std::free(reply);
    QImage image(static_cast<uchar*>(segment->memory), area.width(), area.height(), lineBytes, *m_format,
                 &returnSegment, new std::shared_ptr<SharedSegment>(segment));
    makeOpaque(image);
    return GrabResult::success(std::move(image));
}

Result<QImage, ScreenGrabError> X11ScreenGrabber::grabInReply(const QRect& area)
{
    xcb_connection_t* connection = m_connection.get();
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_connection.root(), static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        &error);
    std::free(error);
    if (!reply)
        return failure(ScreenGrabError::Kind::serverError);
    QImage image(area.size(), *m_format);
    const int lineBytes = bytesPerLine(area.width(), *m_format);
    const std::uint8_t* pixels = xcb_get_image_data(reply);
    for (int line = 0; line < area.height(); ++line)
        std::memcpy(image.scanLine(line), pixels + static_cast<std::ptrdiff_t>(line) * lineBytes, static_cast<std::size_t>(lineBytes));
    std::free(reply);
    makeOpaque(image);
    return GrabResult::success(std::move(image));
}

} // namespace orvel
