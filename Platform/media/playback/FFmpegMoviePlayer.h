#pragma once

#include "Platform/media/MoviePlayer.h"
#include "Platform/media/playback/MoviePlaybackRun.h"
#include "Platform/modules/ModuleObject.h"

namespace orvel {

// Plays a movie with FFmpeg's decoders into the sound server; one run at a
// time, each from a seek to its range's start.
class FFmpegMoviePlayer final : public MoviePlayer {
public:
    // None, with the reason filled in, when the file has no pictures that can
    // be decoded.
    static std::unique_ptr<MoviePlayer> open(const QString& path, QString& error);
    ~FFmpegMoviePlayer() override;

    double frameSeconds() const override { return m_movie.frameSeconds; }
    void play(MovieTimeRange range, QSize fitting, MoviePlaybackCallbacks callbacks) override;
    void pause() override;

private:
    explicit FFmpegMoviePlayer(PlaybackMovie movie) : m_movie(std::move(movie)) {}

    ModuleObject m_counted;
    PlaybackMovie m_movie;
    std::unique_ptr<MoviePlaybackRun> m_run;
};

} // namespace orvel
