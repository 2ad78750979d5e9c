#pragma once

#include <QUrl>

namespace orvel {

// What one GIF conversion makes of one movie.
struct GIFGeneratorOptions {
    // The frame rates and downscale divisors the settings offer, and what a
    // conversion uses when nobody chose.
    static constexpr int minimumFPS = 1;
    static constexpr int maximumFPS = 30;
    static constexpr int minimumScale = 1;
    static constexpr int maximumScale = 10;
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
