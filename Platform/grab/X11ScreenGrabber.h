#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/core/Result.h"
#include "Platform/display/X11Connection.h"
#include "Platform/grab/ScreenGrabber.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

// Grabs the root window of a connection of its own. With the MIT shared
// memory extension the server writes the pixels straight into a segment that
// becomes the image's buffer, so nothing is copied; without it (a remote
// display) they come in the reply. Completes every grab at once.
// Segments are kept for the next grabs once their images are gone: the first
// touch of fresh memory costs a page fault per page on both sides, which for
// a whole screen is most of a grab's time.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    // The screenshot tools are clients of the same X server.
    static constexpr PlatformCapabilities capabilities = PlatformCapability::areaGrab
        | PlatformCapability::fullScreenGrab | PlatformCapability::interactiveSelection;

    // displayName: the X server to read, as $DISPLAY spells it; empty for
    // the one $DISPLAY names.
    explicit X11ScreenGrabber(const QByteArray& displayName = {});

    void grab(const QRect& nativeRect, ScreenGrabCompletion completion) override;
    void releaseKeptMemory() override;

    // For a stream of grabs, as a recording makes, whose images are still on
    // their way while the next grabs come: up to that many segments are kept
    // (one unless told), each reused once its image is gone, so that neither
    // a copy of the pixels nor fresh memory is needed for a grab. With more
    // images held, the oldest kept segment is let go for a new one. From
    // then on each segment is the size of its grab, not the screen's, and
    // one that lay free for streamIdleGrabs grabs is let go.
    void keepSegments(int count);
    // Thirty seconds of a recording's grabs. A new segment's pages are fresh
    // to the server, which waits for each of them as it first writes the
    // pixels: on a busy machine that grab takes half a second, where one into
    // a segment used before takes a few milliseconds. A busy machine holds
    // the frames back now and then, every second or two, and needs the
    // segments of such a backlog again soon: let go a second after it, they
    // were made anew for the next one, and a third of the recording's ticks
    // waited on them. A machine quiet for that long gives their memory back.
    static constexpr std::uint64_t streamIdleGrabs = 900;
    // The memory each image of such a stream pins while it lives, for
    // images of this one's size: a segment of its own, in whole pages.
    static std::size_t streamSegmentBytes(const QImage& image);
    // The grab's outcome returned rather than handed to a completion.
    Result<QImage, ScreenGrabError> grabNow(const QRect& nativeRect);

private:
    Result<QImage, ScreenGrabError> grabShared(const QRect& area);
    Result<QImage, ScreenGrabError> grabInReply(const QRect& area);

    struct SharedSegment;
    // A segment of at least the size, free for a grab; a kept one that no
    // image holds, else a new one that is kept from then on. None when the
    // server cannot attach it.
    std::shared_ptr<SharedSegment> freeSegment(std::size_t size);
    std::shared_ptr<SharedSegment> keptFreeSegment(std::size_t size);
    std::shared_ptr<SharedSegment> attachSegment(std::size_t size);
    std::size_t screenBytes() const;
    void keep(std::shared_ptr<SharedSegment> segment);
    void letGoOfKeptSegmentsBeyond(std::size_t count);
    void letGoOfIdleSegments();
    // Called when the last image sharing a segment's pixels goes, on
    // whichever thread that is: the segment is free for the next grab.
    static void returnSegment(void* handle);

    X11Connection m_connection;
    // The image format of the root window's pixels, when Qt has one for them.
    std::optional<QImage::Format> m_format;
    bool m_sharedMemory = false;
    // The most recently attached last.
    std::vector<std::shared_ptr<SharedSegment>> m_keptSegments;
    std::size_t m_segmentsKept = 1;
    // Whether the grabs are a stream's (keepSegments()).
    bool m_forStream = false;
    // How many grabs took a segment so far.
    std::uint64_t m_grabs = 0;
    std::mutex m_mutex;
};

} // namespace orvel
