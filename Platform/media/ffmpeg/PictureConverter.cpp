#include "Platform/media/ffmpeg/PictureConverter.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace orvel {

namespace {

// The lines' alignment of the converted pictures, that of the widest vectors
// the scaler and the encoder use.
constexpr int kPictureLineAlignment = 64;

} // namespace

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_scaler);
    // Pictures still held give their memory back to nothing when they go.
    av_buffer_pool_uninit(&m_pictureMemory);
}

qsizetype PictureConverter::pictureBytes() const
{
    return av_image_get_buffer_size(m_format, m_size.width(), m_size.height(), 1);
}

FFmpegFrame PictureConverter::convert(const std::uint8_t* const* planes, const int* bytesPerLine, QSize size,
                                      AVPixelFormat layout)
{
    // The scaler reads one pixel past the end of a row of odd width, into the
    // next row or past the picture: the last column is left out instead, as
    // the movie's even sides leave it out anyway.
    const int readWidth = size.width() > 1 ? size.width() & ~1 : size.width();
    m_scaler = sws_getCachedContext(m_scaler, readWidth, size.height(), layout, m_size.width(), m_size.height(),
                                    m_format, SWS_BILINEAR, nullptr, nullptr, nullptr);
    FFmpegFrame picture(av_frame_alloc());
    if (!m_scaler || !picture)
        return {};
    picture->format = m_format;
    picture->width = m_size.width();
    picture->height = m_size.height();
    if (!takePictureMemory(*picture))
        return {};
    sws_scale(m_scaler, planes, bytesPerLine, 0, size.height(), picture->data, picture->linesize);
    return picture;
}

bool PictureConverter::takePictureMemory(AVFrame& picture)
{
    if (!m_pictureMemory) {
        const int bytes = av_image_get_buffer_size(m_format, m_size.width(), m_size.height(), kPictureLineAlignment);
        if (bytes < 0)
            return false;
        m_pictureMemory = av_buffer_pool_init(static_cast<std::size_t>(bytes), nullptr);
        if (!m_pictureMemory)
            return false;
    }
    picture.buf[0] = av_buffer_pool_get(m_pictureMemory);
    return picture.buf[0]
        && av_image_fill_arrays(picture.data, picture.linesize, picture.buf[0]->data, m_format, m_size.width(),
                                m_size.height(), kPictureLineAlignment) >= 0;
}

} // namespace orvel
