#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvel::testing {

// A file named like a movie whose contents are a list FFmpeg knows how to
// follow, to the network or to other files.
struct DisguisedMovie {
    const char* name;
    QByteArray contents;
};

// An HLS playlist and concat lists whose entries are the address and the
// local file given.
inline QList<DisguisedMovie> disguisedMovies(const QString& address, const QString& localFile)
{
    const QByteArray url = address.toUtf8();
    const QByteArray file = localFile.toUtf8();
    return {
        {"HlsPlaylist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n"
                            + url + "/segment.ts\n#EXT-X-ENDLIST\n"},
        {"ConcatListOfAnAddress", "ffconcat version 1.0\nfile '" + url + "/clip.mp4'\n"},
        {"ConcatListOfALocalFile", "ffconcat version 1.0\nfile '" + file + "'\n"},
    };
}

} // namespace orvel::testing
