#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <optional>
#include <vector>

namespace orvel {

// The pattern obfuscated areas show. Safe on any thread.
class ObfuscateRendererHelper {
public:
    // An image of the size (in whole pixels, one per point) tiled with 5 by 5
    // squares, each of a colour picked at random from the list, or black when
    // the list is empty. Nothing when the size has no whole pixel.
    static std::optional<QImage> patternImage(const std::vector<QColor>& colors, const QSizeF& size);

    // The image's most frequent opaque colours, most frequent first, at most
    // `count` of them. Large images are sampled.
    static std::vector<QColor> mostUsedColors(const QImage& image, int count);
};

} // namespace orvel
