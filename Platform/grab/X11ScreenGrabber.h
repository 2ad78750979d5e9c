#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/core/Result.h"
#include "Platform/display/X11Connection.h"
#include "Platform/grab/ScreenGrabber.h"

#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// Grabs the root window of a connection of its own. With the MIT shared
// memory extension the server writes the pixels straight into a segment that
// becomes the image's buffer, so nothing is copied; without it (a remote
// display) they come in the reply. Completes every grab at once.
// The segment is kept for the next grab once its image is gone: the first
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

    // For a stream of grabs, as a recording makes: the pixels are copied out
    // of the shared segment into an image of their own, so the one segment is
    // free again for the next grab while the images are still on their way.
    // Without the copy, every grab whose predecessors are still held would
    // attach a fresh segment.
    Result<QImage, ScreenGrabError> grabCopy(const QRect& nativeRect);

private:
    Result<QImage, ScreenGrabError> read(const QRect& nativeRect);
    Result<QImage, ScreenGrabError> grabShared(const QRect& area);
    Result<QImage, ScreenGrabError> grabInReply(const QRect& area);

    struct SharedSegment;
    // A segment of at least the size, free for a grab; the kept one when no
    // image holds it, else a new one that is kept from then on. None when
    // the server cannot attach it.
    std::shared_ptr<SharedSegment> freeSegment(std::size_t size);
    std::shared_ptr<SharedSegment> attachSegment(std::size_t size);
    void keep(std::shared_ptr<SharedSegment> segment);
    // Called when the last image sharing a segment's pixels goes, on
    // whichever thread that is: the segment is free for the next grab.
    static void returnSegment(void* handle);

    X11Connection m_connection;
    // The image format of the root window's pixels, when Qt has one for them.
    std::optional<QImage::Format> m_format;
    bool m_sharedMemory = false;
    std::shared_ptr<SharedSegment> m_keptSegment;
    std::mutex m_mutex;
};

} // namespace orvel
