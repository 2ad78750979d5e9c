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

// A picture's memory goes back to its shelf, which the picture keeps alive.
void giveBackToShelf(void* shelf, std::uint8_t* memory)
{
    auto* owner = static_cast<std::shared_ptr<PictureMemoryShelf>*>(shelf);
    (*owner)->giveBack(memory);
    delete owner;
}

} // namespace

PictureMemoryShelf::~PictureMemoryShelf()
{
    for (std::uint8_t* memory : m_kept)
        av_free(memory);
}

std::uint8_t* PictureMemoryShelf::take()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_kept.empty()) {
            std::uint8_t* memory = m_kept.back();
            m_kept.pop_back();
            return memory;
        }
    }
    return static_cast<std::uint8_t*>(av_malloc(m_bytes));
}

void PictureMemoryShelf::giveBack(std::uint8_t* memory)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_kept.size() < kKeptPictures) {
            m_kept.push_back(memory);
            return;
        }
    }
    av_free(memory);
}

std::size_t PictureMemoryShelf::kept() const
{
    const std::lock_guard lock(m_mutex);
    return m_kept.size();
}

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
        m_pictureMemory = std::make_shared<PictureMemoryShelf>(static_cast<std::size_t>(bytes));
    }
    std::uint8_t* memory = m_pictureMemory->take();
    if (!memory)
        return false;
    auto* shelf = new std::shared_ptr<PictureMemoryShelf>(m_pictureMemory);
    picture.buf[0] = av_buffer_create(memory, m_pictureMemory->pictureBytes(), &giveBackToShelf, shelf, 0);
    if (!picture.buf[0]) {
        giveBackToShelf(shelf, memory);
        return false;
    }
    return picture.buf[0]
        && av_image_fill_arrays(picture.data, picture.linesize, picture.buf[0]->data, m_format, m_size.width(),
                                m_size.height(), kPictureLineAlignment) >= 0;
}

} // namespace orvel
