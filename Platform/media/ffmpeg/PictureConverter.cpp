#include "Platform/media/ffmpeg/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace orvel {

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_scaler);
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
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return {};
    sws_scale(m_scaler, planes, bytesPerLine, 0, size.height(), picture->data, picture->linesize);
    return picture;
}

} // namespace orvel
