#include "Platform/media/playback/ShownPictures.h"

#include "Platform/media/ffmpeg/FramePictures.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QTransform>

#include <atomic>
#include <cstdlib>

namespace orvel {

namespace {

// The scaler writes whole vectors, past the end of a row whose width is not a
// multiple of them: the rows are laid out this far apart, with this much
// room after the last one, as FFmpeg lays out its own frames.
constexpr qsizetype kRowAlignment = 64;
constexpr qsizetype kTailPadding = 64;

// One picture the screen is shown, the picture on screen, and one on its
// way: a fourth waits for its turn on a busy main thread. Beyond that a
// picture is made for once.
constexpr std::size_t kMostKeptPictures = 4;

qsizetype alignedUp(qsizetype bytes, qsizetype alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

// A picture with rows the scaler may overrun. Its memory is freed by the C
// library, which stays loaded whenever the picture's last holder lets it go,
// perhaps after this module was unloaded.
QImage paddedPicture(QSize size)
{
    const qsizetype rowBytes = alignedUp(qsizetype(size.width()) * 4, kRowAlignment);
    const qsizetype bytes = alignedUp(rowBytes * size.height() + kTailPadding, kRowAlignment);
    void* memory = std::aligned_alloc(std::size_t(kRowAlignment), std::size_t(bytes));
    if (!memory)
        return {};
    QImage picture(static_cast<uchar*>(memory), size.width(), size.height(), rowBytes, QImage::Format_RGB32,
                   &std::free, memory);
    if (picture.isNull())
        std::free(memory);
    return picture;
}

} // namespace

ShownPictures::~ShownPictures()
{
    sws_freeContext(m_scaler);
}

QImage* ShownPictures::freePicture(QSize size)
{
    for (QImage& kept : m_pictures) {
        if (kept.size() != size) {
            // The shown size changed with the window: the old pictures go as
            // their holders let them go.
            kept = QImage();
            continue;
        }
        // Nobody else holds it: the main thread has shown another since, and
        // read the last of its pixels before it let it go.
        if (kept.isDetached()) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return &kept;
        }
    }
    std::erase_if(m_pictures, [](const QImage& kept) { return kept.isNull(); });
    if (m_pictures.size() >= kMostKeptPictures)
        return nullptr;
    QImage made = paddedPicture(size);
    if (made.isNull())
        return nullptr;
    m_pictures.push_back(std::move(made));
    return &m_pictures.back();
}

std::optional<QImage> ShownPictures::picture(const AVFrame& frame)
{
    const bool sideways = m_quarterTurns % 2 != 0;
    const QSize size = FramePictures::fittedSize(QSize(frame.width, frame.height),
                                                 sideways ? m_fitting.transposed() : m_fitting);
    m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height, AVPixelFormat(frame.format), size.width(),
                                    size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return std::nullopt;
    QImage* kept = freePicture(size);
    QImage once;
    if (!kept) {
        once = paddedPicture(size);
        if (once.isNull())
            return std::nullopt;
        kept = &once;
    }
    uint8_t* const rows[4] = {kept->bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(kept->bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, rows, strides) <= 0)
        return std::nullopt;
    if (m_quarterTurns == 0)
        return *kept;
    // The matrix turns counter-clockwise; the picture turns back clockwise.
    return kept->transformed(QTransform().rotate(-90.0 * m_quarterTurns));
}

} // namespace orvel
