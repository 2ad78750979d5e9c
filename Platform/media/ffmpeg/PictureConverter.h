#pragma once

#include "Platform/media/ffmpeg/FFmpegOwners.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace orvel {

// The memory of converted pictures, back here once the encoder is done with
// a picture: fresh memory for every frame would cost a page fault per page
// at its first touch, a good part of a conversion. A few pictures' worth is
// kept, the pace of frames that keep coming; what a moment's backlog took
// beyond that goes back as it comes back (FFmpeg's own pool kept all of it,
// 80 MB of 1920 x 1080 pictures, for the rest of the recording). Any thread.
class PictureMemoryShelf {
public:
    explicit PictureMemoryShelf(std::size_t bytes) : m_bytes(bytes) {}
    ~PictureMemoryShelf();

    PictureMemoryShelf(const PictureMemoryShelf&) = delete;
    PictureMemoryShelf& operator=(const PictureMemoryShelf&) = delete;

    std::size_t pictureBytes() const { return m_bytes; }
    // Memory for a picture, kept or fresh; null when none is left.
    std::uint8_t* take();
    // Memory taken from here that the picture no longer needs.
    void giveBack(std::uint8_t* memory);
    std::size_t kept() const;

    // The pictures' memory kept at most.
    static constexpr std::size_t kKeptPictures = 4;

private:
    const std::size_t m_bytes;
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t*> m_kept;
};

// Scales and converts pictures of any size and pixel layout to one size and
// pixel format, each into a picture of its own that an encoder may keep: so
// that a picture can be converted on one thread and encoded on another. One
// thread at a time.
class PictureConverter {
public:
    PictureConverter(QSize size, AVPixelFormat format) : m_size(size), m_format(format) {}
    ~PictureConverter();

    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // planes and bytesPerLine: as many as the layout has planes. None when the
    // picture cannot be converted or no memory is left.
    FFmpegFrame convert(const std::uint8_t* const* planes, const int* bytesPerLine, QSize size, AVPixelFormat layout);
    // The memory one converted picture holds.
    qsizetype pictureBytes() const;

private:
    bool takePictureMemory(AVFrame& picture);

    const QSize m_size;
    const AVPixelFormat m_format;
    SwsContext* m_scaler = nullptr;
    // Shared with the pictures, which may outlive the converter.
    std::shared_ptr<PictureMemoryShelf> m_pictureMemory;
};

} // namespace orvel
