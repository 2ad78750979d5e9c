#include "app/testing/TextPictures.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace orvel::testing {

namespace {

QPoint lineStart(qsizetype index, int pixelSize)
{
    return QPoint(pixelSize, 2 * pixelSize * int(index + 1));
}

} // namespace

QFont textPictureFont(int pixelSize)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QImage renderedText(const QStringList& lines, int pixelSize, int width)
{
    QImage image(width, 2 * pixelSize * int(lines.size() + 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(textPictureFont(pixelSize));
    painter.setPen(Qt::black);
    for (qsizetype index = 0; index < lines.size(); ++index)
        painter.drawText(lineStart(index, pixelSize), lines[index]);
    return image;
}

QList<QRect> renderedTextLineAreas(const QStringList& lines, int pixelSize)
{
    const QFontMetrics metrics(textPictureFont(pixelSize));
    QList<QRect> areas;
    for (qsizetype index = 0; index < lines.size(); ++index)
        areas << metrics.tightBoundingRect(lines[index]).translated(lineStart(index, pixelSize));
    return areas;
}

} // namespace orvel::testing
