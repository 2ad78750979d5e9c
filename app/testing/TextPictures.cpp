/*
 * Draws lines of text and computes where their ink lies. Both functions take the font and the line
 * positions from the same helpers, so the areas fit the picture only when lines and pixel size are
 * the same.
 */
#include "app/testing/TextPictures.h"

#include "Platform/testing/DejaVuSans.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvel::testing {

namespace {

QPoint lineStart(qsizetype index, int pixelSize)
{
    return QPoint(pixelSize, 2 * pixelSize * int(index + 1));
}

} // namespace

QImage renderedText(const QStringList& lines, int pixelSize, int width)
{
    // Two lines at size 36 give a height of 216, with baselines at 72 and 144.
    QImage image(width, 2 * pixelSize * int(lines.size() + 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(dejaVuSans(pixelSize));
    painter.setPen(Qt::black);
    for (qsizetype index = 0; index < lines.size(); ++index)
        painter.drawText(lineStart(index, pixelSize), lines[index]);
    return image;
}

QList<QRect> renderedTextLineAreas(const QStringList& lines, int pixelSize)
{
    const QFontMetrics metrics(dejaVuSans(pixelSize));
    QList<QRect> areas;
    // The tight rectangle is relative to the baseline's start, so moving it there gives picture
    // coordinates.
    for (qsizetype index = 0; index < lines.size(); ++index)
        areas << metrics.tightBoundingRect(lines[index]).translated(lineStart(index, pixelSize));
    return areas;
}

} // namespace orvel::testing
