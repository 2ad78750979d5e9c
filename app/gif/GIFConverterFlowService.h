#pragma once

#include <QRectF>
#include <QUrl>

#include <optional>

namespace orvel {

// Where the movie made into a GIF comes from, which names the GIF.
enum class GIFConversionMode {
    // A recording that has just finished: the GIF takes its name and the
    // movie goes once the GIF is in the library.
    recordingToGIF,
    // A movie of the library: it stays, and the GIF is a new "Screen Cast
    // <date>.gif".
    convertExistingFileToGIF,
};

// Converts movies to GIFs in the library. Main thread.
class GIFConverterFlowService {
public:
    virtual ~GIFConverterFlowService() = default;

    // Converts the movie at that frame rate, its size divided by the
    // downscale, brings the GIF into the library and hands it on. The
    // recorded area is the selection of a recording, none for a library movie.
    virtual void convertVideoToGIF(const QUrl& videoURL, GIFConversionMode mode,
                                   const std::optional<QRectF>& recordedArea, int fps, int downscale) = 0;
};

} // namespace orvel
