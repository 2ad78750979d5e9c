#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace orvel {

// The desktop's shared thumbnail cache: "$XDG_CACHE_HOME/thumbnails/normal"
// (at most 128 pixels a side) and ".../large" (256), each thumbnail a PNG
// named after the MD5 digest of its file's URI and tagged with that URI and
// the file's modification time, so that a changed file's thumbnail is
// recognised as stale. Thumbnails made by other programs are used, and ours
// are theirs.
class FreedesktopThumbnailCache {
public:
    enum class Flavor { normal, large };

    // The smallest flavor whose thumbnails cover the size; none for a larger size.
    static std::optional<Flavor> flavor(const QSize& pixelSize);
    static int edge(Flavor flavor) { return flavor == Flavor::normal ? 128 : 256; }

    // Where the file's thumbnail of the flavor lives.
    static QString thumbnailPath(const QString& filePath, Flavor flavor);

    // The file's thumbnail, when one is cached for its present modification time.
    static std::optional<QImage> load(const QString& filePath, Flavor flavor);
    // Keeps the thumbnail for the file, written completely before it appears.
    static void store(const QString& filePath, Flavor flavor, QImage thumbnail);

    // Whether the path lies in the cache itself, whose files get no thumbnails.
    static bool isInsideCache(const QString& filePath);

private:
    static QString cacheFolder();
};

} // namespace orvel
