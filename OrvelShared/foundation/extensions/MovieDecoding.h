#pragma once

#include "OrvelShared/foundation/extensions/MovieInfo.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace orvel {

// One movie file opened for reading its pictures, its video decoder ready.
// Serves one thread at a time.
class MovieFrameDecoder {
public:
    virtual ~MovieFrameDecoder() = default;

    // The length of the movie in seconds, when the container tells it.
    virtual std::optional<double> durationSeconds() const = 0;
    // The picture on screen at the time, turned the way the movie asks to be
    // shown and scaled down to fit a non-empty size; see MovieFrameReader.
    virtual std::optional<QImage> frame(double seconds, const QSize& fitting) = 0;
};

// The movie decoding, which lives in a module of its own, loaded on the
// first call: FFmpeg's libraries cost the program's start a great deal, and
// the memory of an idle program too, so the module goes again once it has
// gone unused for a while.
// When the module cannot be loaded, every movie is one that can't be opened.
namespace MovieDecoding {

// What the file's container tells; absent when it is no movie that can be
// opened.
std::optional<MovieInfo> readInfo(const QString& filePath);

// A decoder for the file's video; none when it has no video that can be
// decoded.
std::unique_ptr<MovieFrameDecoder> openFrames(const QString& filePath);

} // namespace MovieDecoding

// The module's entry points, looked up by these names.
namespace MovieDecodingModule {
inline constexpr const char* fileName = "OrvelMovieDecoding.so";
inline constexpr const char* readInfo = "orvelReadMovieInfo";
inline constexpr const char* openFrames = "orvelOpenMovieFrames";
// How many of the module's objects live (ModuleObject.h).
inline constexpr const char* liveObjects = "orvelLiveObjects";
using LiveObjects = int();
// bool (const char* path, MovieInfo* info): fills info when the file can be read.
using ReadInfo = bool(const char*, MovieInfo*);
// MovieFrameDecoder* (const char* path): null when the video can't be decoded;
// the caller owns the decoder.
using OpenFrames = MovieFrameDecoder*(const char*);
} // namespace MovieDecodingModule

} // namespace orvel
