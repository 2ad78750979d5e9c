#pragma once

#include "Platform/media/ffmpeg/FFmpegOwners.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QSize>
#include <QtGlobal>

#include <cstdint>

struct AVBufferPool;
struct AVFrame;
struct SwsContext;

namespace orvel {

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
    // The converted pictures' memory, back here once the encoder is done
    // with a picture: fresh memory for every frame would cost a page fault
    // per page at its first touch, a good part of a conversion.
    AVBufferPool* m_pictureMemory = nullptr;
};

} // namespace orvel
