#pragma once

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace orvel {

// Decoded pictures of a movie as images, turned the way the movie asks to be
// shown: for every module that shows a movie's pictures.
namespace FramePictures {

// The counter-clockwise turn, in whole quarter turns, that the stream's
// display matrix asks for.
inline int quarterTurns(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees))
        return 0;
    return (int(std::lround(degrees / 90.0)) % 4 + 4) % 4;
}

// The size scaled down to fit a non-empty size, proportions kept; never
// enlarged.
inline QSize fittedSize(QSize size, const QSize& fitting)
{
    if (fitting.isEmpty() || size.isEmpty() || (size.width() <= fitting.width() && size.height() <= fitting.height()))
        return size;
    return size.scaled(fitting, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The frame at the size. The scaler writes whole vectors, past the end of a
// row whose width is not a multiple of them, so it writes into a frame FFmpeg
// laid out with aligned, padded rows; the rows are then copied into the
// picture.
inline std::optional<QImage> scaled(const AVFrame& frame, const QSize& size)
{
    struct Freer {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    const std::unique_ptr<AVFrame, Freer> converted(av_frame_alloc());
    if (!converted)
        return std::nullopt;
    converted->format = AV_PIX_FMT_RGB32;
    converted->width = size.width();
    converted->height = size.height();
    if (av_frame_get_buffer(converted.get(), 0) < 0)
        return std::nullopt;
    SwsContext* scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), size.width(),
                                        size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler)
        return std::nullopt;
    const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, converted->data,
                               converted->linesize);
    sws_freeContext(scaler);
    if (rows <= 0)
        return std::nullopt;
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return std::nullopt;
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(picture.scanLine(row), converted->data[0] + qsizetype(row) * converted->linesize[0],
                    size_t(rowBytes));
    return picture;
}

// The frame as it is shown: turned by the quarter turns and scaled down to
// fit a non-empty size.
inline std::optional<QImage> picture(const AVFrame& frame, const QSize& fitting, int turns)
{
    const bool sideways = turns % 2 != 0;
    const QSize fit = sideways ? fitting.transposed() : fitting;
    const QSize size = fittedSize(QSize(frame.width, frame.height), fit);
    std::optional<QImage> image = scaled(frame, size);
    if (!image || turns == 0)
        return image;
    // The matrix turns counter-clockwise; the picture turns back clockwise.
    return image->transformed(QTransform().rotate(-90.0 * turns));
}

} // namespace FramePictures

} // namespace orvel
