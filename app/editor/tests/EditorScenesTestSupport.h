#pragma once

#include <QColor>
#include <QImage>

namespace orvel::tests {

// A picture whose every pixel tells where it is: red is x and green is y, each
// modulo 256, blue is 255. Its pixels are opaque, so they survive premultiplied
// formats unchanged.
inline QImage positionImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, 255);
    }
    return image;
}

} // namespace orvel::tests
