#pragma once

#include <QUrl>

namespace orvel {

// What one GIF conversion makes of one movie.
struct GIFGeneratorOptions {
    // What a conversion uses when nobody chose.
    static constexpr int defaultFPS = 16;
    static constexpr int defaultScale = 1;

    QUrl inputMP4URL;
    // An existing file there is replaced.
    QUrl outputGIFResultURL;
    // The picture's shown size is divided by it; 1 keeps the movie's size.
    int scale = defaultScale;
    int fps = defaultFPS;

    bool operator==(const GIFGeneratorOptions&) const = default;
};

} // namespace orvel
