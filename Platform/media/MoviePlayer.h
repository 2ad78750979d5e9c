#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieExport.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace orvel {

// What one run of a movie player reports, on the player's own threads.
struct MoviePlaybackCallbacks {
    // The picture to show from the time on, in seconds on the movie's time
    // line.
    std::function<void(const QImage& picture, double seconds)> frame;
    // The run reached the end of its range, or of the movie, at the time, and
    // stopped there.
    std::function<void(double seconds)> ended;
    // The movie could not be read on; the run stopped.
    std::function<void(const QString& error)> failed;
};

// A movie opened for playing its pictures at their pace with their sound on
// the default sound output; without a sound server, or for a movie without
// sound, the pictures play silently. One run plays at a time. Called from one
// thread at a time, never the main thread: a pause waits for the run's
// threads.
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;

    // The length of one of the movie's frames.
    virtual double frameSeconds() const = 0;

    // Plays the range, ending any run before: the pictures start with the one
    // shown at the range's start, scaled down to fit a non-empty size.
    virtual void play(MovieTimeRange range, QSize fitting, MoviePlaybackCallbacks callbacks) = 0;

    // Ends the run at once, its sound too; nothing of it is reported once this
    // returns. Nothing when no run plays.
    virtual void pause() = 0;
};

// Opens the movie for playing in the playback module, which is loaded on
// first use and goes again once no player has lived for a while; a readable
// reason when the movie has no pictures that can be decoded or the module is
// missing. Reads the file: not on the main thread.
Result<std::unique_ptr<MoviePlayer>, QString> openMoviePlayer(const QString& path);

// The module's entry points, looked up by these names.
namespace MoviePlaybackModule {
inline constexpr const char* fileName = "OrvelMoviePlayback.so";
// How many of the module's objects live (ModuleObject.h).
inline constexpr const char* liveObjects = "orvelLiveObjects";
// The player of the movie, owned by the caller; null with the error filled in.
inline constexpr const char* openPlayer = "orvelOpenMoviePlayer";
using OpenPlayer = MoviePlayer*(const QString& path, QString* error);
} // namespace MoviePlaybackModule

} // namespace orvel
