#pragma once

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace orvel {

// Turns the frames of one run into the pictures shown, one after another,
// converted once into what the screen shows: the frame's pixels scaled down
// to fit and turned as the movie asks. The scaler is made once for the run,
// and the memory of a picture is used again for a later one as soon as
// whoever was shown it has let it go, so that a run allocates no picture per
// frame. On the run's picture thread.
class ShownPictures {
public:
    ShownPictures(QSize fitting, int quarterTurns) : m_fitting(fitting), m_quarterTurns(quarterTurns) {}
    ~ShownPictures();

    ShownPictures(const ShownPictures&) = delete;
    ShownPictures& operator=(const ShownPictures&) = delete;

    // The frame as it is shown; none when FFmpeg can't convert it.
    std::optional<QImage> picture(const AVFrame& frame);

private:
    // A picture of the size that nobody else holds, made when none is free.
    QImage* freePicture(QSize size);

    const QSize m_fitting;
    const int m_quarterTurns;
    SwsContext* m_scaler = nullptr;
    std::vector<QImage> m_pictures;
};

} // namespace orvel
