#include "Annotations/render/layers/ObfuscateRendererHelper.h"

#include <QPainter>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>

namespace orvel {

namespace {

constexpr int squareSide = 5;
// Colours are counted on at most this many pixels a side.
constexpr int sampledSide = 256;

} // namespace

std::optional<QImage> ObfuscateRendererHelper::patternImage(const std::vector<QColor>& colors, const QSizeF& size)
{
    const int width = int(size.width());
    const int height = int(size.height());
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage pattern(width, height, QImage::Format_ARGB32_Premultiplied);
    if (pattern.isNull())
        return std::nullopt;

    QPainter painter(&pattern);
    QRandomGenerator* random = QRandomGenerator::system();
    // The last row and column may reach past the edge and are clipped.
    for (int y = 0; y <= height; y += squareSide) {
        for (int x = 0; x <= width; x += squareSide) {
            const QColor color =
                colors.empty() ? QColor(Qt::black) : colors[random->bounded(quint32(colors.size()))];
            painter.fillRect(x, y, squareSide, squareSide, color);
        }
    }
    return pattern;
}

std::vector<QColor> ObfuscateRendererHelper::mostUsedColors(const QImage& image, int count)
{
    if (image.isNull() || count <= 0)
        return {};
    // Nearest-pixel sampling keeps the image's own colours.
    const QImage sampled = image.width() > sampledSide || image.height() > sampledSide
        ? image.scaled(sampledSide, sampledSide, Qt::KeepAspectRatio, Qt::FastTransformation)
        : image;
    const QImage pixels = sampled.convertToFormat(QImage::Format_RGB32);

    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[row[x]];
    }
    std::vector<std::pair<QRgb, int>> ranked(counts.keyValueBegin(), counts.keyValueEnd());
    // Equally frequent colours in a fixed order, so that one image always gives one list.
    std::sort(ranked.begin(), ranked.end(), [](const auto& first, const auto& second) {
        return first.second != second.second ? first.second > second.second : first.first < second.first;
    });
    std::vector<QColor> colors;
    for (const auto& [rgb, frequency] : ranked) {
        if (int(colors.size()) == count)
            break;
        colors.push_back(QColor::fromRgb(rgb));
    }
    return colors;
}

} // namespace orvel
