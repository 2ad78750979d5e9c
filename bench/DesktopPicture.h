#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace orvel::bench {

// A capture of a desktop of the size: three windows with title bars and
// rows of content on a blue background.
inline QImage desktopPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(38, 70, 120));
    const int unit = size.height() / 54;
    for (int window = 0; window < 3; ++window) {
        const QRect frame(unit * (4 + window * 22), unit * (3 + window * 6), unit * 44, unit * 36);
        painter.fillRect(frame, QColor(246, 246, 246));
        painter.fillRect(frame.x(), frame.y(), frame.width(), unit * 2, QColor(225, 225, 228));
        for (int row = 0; row < 30; ++row)
            painter.fillRect(frame.x() + unit * 11, frame.y() + unit * 3 + row * unit,
                             unit * (12 + (row * 7 + window * 5) % 20), unit / 3, QColor(30, 30, 30));
    }
    return image;
}

} // namespace orvel::bench
