#pragma once

#include "Platform/core/Result.h"

#include <QIODevice>
#include <QString>

#include <atomic>
#include <vector>

namespace orvel {

// The boxes of an unfinished movie's file as the recording writes it (an
// `ftyp` and an empty `moov`, then a `moof` and its `mdat` for each fragment),
// read from their headers alone. A fragment whose boxes were damaged is
// stepped over to the next whole `moof`, so that the fragments after it are
// not lost with it: FFmpeg's reader stops at the first box it cannot read.
struct UnfinishedMovieBoxes {
    enum class Content {
        // No byte at all.
        nothing,
        // The movie's header, cut off before its first fragment.
        headerAlone,
        // The header and at least one fragment.
        fragments,
        // Not the start of a movie: another kind of file, or a header damaged.
        notAMovie,
    };

    struct Span {
        qint64 offset = 0;
        qint64 size = 0;
    };

    Content content = Content::nothing;
    // The header, then each readable fragment; the last one may be cut off
    // at the end of the file.
    std::vector<Span> readable;
    // Whether damaged bytes lie between the readable spans.
    bool skipsDamage = false;

    // Holes of a sparse file (a file made longer than what was written to
    // it) are passed over without reading them. Once the stop (null: none)
    // is set the reading ends soon with what it found so far.
    static UnfinishedMovieBoxes read(QIODevice& file, const std::atomic<bool>* stop = nullptr);

    // Writes the readable spans of the file, in their order, to a new file at
    // the path: the movie without its damaged fragments. The failure names
    // what went wrong, or that the stop was set; nothing is left at the path
    // then.
    Result<void, QString> writeReadable(QIODevice& file, const QString& path,
                                        const std::atomic<bool>* stop = nullptr) const;
};

} // namespace orvel
