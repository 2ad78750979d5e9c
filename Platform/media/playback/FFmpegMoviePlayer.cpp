/*
 * Opens a local movie once and then plays ranges of it on demand. What opening finds out, the
 * input, decoders and timing, is kept in one PlaybackMovie for the player's whole life. Every play
 * lends that same movie to a new run, which seeks in it and decodes on its own threads, so two
 * runs must never overlap.
 */
#include "Platform/media/playback/FFmpegMoviePlayer.h"

#include "Platform/media/ffmpeg/FramePictures.h"
#include "Platform/media/ffmpeg/LocalMovieInput.h"

#include <QFile>

namespace orvel {

namespace {

// Movies that do not tell their frame rate step as Orvel records.
constexpr double kUsualFrameSeconds = 1.0 / 30;

double frameSecondsOf(const AVStream& stream)
{
    // Without an average rate the stream's r_frame_rate is used. The inverse is the frame's
    // length: 25/1 gives 0.04 seconds.
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : kUsualFrameSeconds;
}

} // namespace

std::unique_ptr<MoviePlayer> FFmpegMoviePlayer::open(const QString& path, QString& error)
{
    AVFormatContext* opening = nullptr;
    if (const int status = openLocalMovie(&opening, QFile::encodeName(path).constData()); status < 0) {
        error = QStringLiteral("Error opening the movie: %1").arg(ffmpegErrorText(status));
        return nullptr;
    }
    PlaybackMovie movie;
    // From here on movie owns the input, so the early returns below release it.
    movie.input.reset(opening);
    if (const int status = avformat_find_stream_info(opening, nullptr); status < 0) {
        error = QStringLiteral("Error reading the movie: %1").arg(ffmpegErrorText(status));
        return nullptr;
    }
    std::optional<DecodedStream> video = openDecodedStream(*opening, AVMEDIA_TYPE_VIDEO, error);
    if (!video) {
        if (error.isEmpty())
            error = QString::fromLatin1("The movie has no pictures");
        return nullptr;
    }
    movie.video = std::move(*video);
    // A sound that can't be decoded leaves the pictures to play silently.
    QString soundError;
    movie.audio = openDecodedStream(*opening, AVMEDIA_TYPE_AUDIO, soundError);
    movie.movieStart = movieStartSeconds(*opening);
    movie.frameSeconds = frameSecondsOf(*movie.video.stream);
    movie.quarterTurns = FramePictures::quarterTurns(*movie.video.stream);
    return std::unique_ptr<MoviePlayer>(new FFmpegMoviePlayer(std::move(movie)));
}

FFmpegMoviePlayer::~FFmpegMoviePlayer()
{
    pause();
}

void FFmpegMoviePlayer::play(MovieTimeRange range, QSize fitting, MoviePlaybackCallbacks callbacks)
{
    // The old run has to end first: make_unique would otherwise seek and flush the shared decoders
    // while its threads still use them.
    pause();
    m_run = std::make_unique<MoviePlaybackRun>(m_movie, range, fitting, std::move(callbacks));
}

void FFmpegMoviePlayer::pause()
{
    // Blocks until the run's threads have joined; the callbacks come from one of them, so they
    // must not call this.
    m_run.reset();
}

} // namespace orvel
