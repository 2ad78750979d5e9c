#pragma once

#include <QImage>
#include <QImageReader>

#include <mutex>
#include <optional>

namespace orvel {

// A library picture as the text index reads it: at no more pixels than
// recognition needs. The program lets the user open pictures far larger than
// a screen, but the index reads whatever lands in the library, and a picture
// of tens of thousands of pixels a side would cost gigabytes in the program
// and in the engine. A larger one is read scaled down; one too large to
// decode at all is passed over with a log line. A picture read scaled down
// may still be decoded whole first (PNGs of grey or of a palette are), so
// such pictures are decoded one at a time.
class TextReadingPicture {
public:
    // The pixels of an 8K screen: recognition is handed no more.
    static constexpr qint64 mostPixelsRead = 7680LL * 4320;
    // Past this the picture is not decoded: a PNG of grey decoded whole, then
    // scaled down through four bytes a pixel, would take over 400 MB.
    static constexpr qint64 mostPixelsDecoded = 8192LL * 8192;

    enum class Fit {
        asItIs,
        scaledDown,
        tooLarge,
    };

    // Sets the reader to decode the picture at no more than mostPixelsRead
    // pixels, and says whether it is to be read at all; a picture too large
    // to read is logged, with its file's name.
    static Fit fit(QImageReader& reader);

    // The picture in the file, read by fit(); holds the turn of large
    // pictures while it decodes one. `tooLarge` when passed over, nothing in
    // `picture` when the file holds none.
    struct Read {
        std::optional<QImage> picture;
        bool tooLarge = false;

        explicit operator bool() const { return picture || tooLarge; }
    };
    static Read read(QImageReader& reader);

    // The turn of pictures read scaled down, held while one is decoded; none
    // needed for the others.
    static std::unique_lock<std::mutex> turnToDecode(Fit fit);
};

} // namespace orvel
