#include "app/annotationtools/AnnotationToolImages.h"

#include <QIcon>
#include <QPainter>

namespace orvel::AnnotationToolImages {

namespace {

QString resourcePath(AnnotationMode mode)
{
    switch (mode) {
    case AnnotationMode::arrow: return QStringLiteral(":/annotationtools/tool_arrow.svg");
    case AnnotationMode::rectangle: return QStringLiteral(":/annotationtools/tool_rectangle.svg");
    case AnnotationMode::pen: return QStringLiteral(":/annotationtools/tool_pen.svg");
    case AnnotationMode::text: return QStringLiteral(":/annotationtools/tool_text.svg");
    case AnnotationMode::credentials: return QStringLiteral(":/annotationtools/tool_obfuscate.svg");
    case AnnotationMode::highlight: return QStringLiteral(":/annotationtools/tool_highlight.svg");
    case AnnotationMode::number: return QStringLiteral(":/annotationtools/tool_number.svg");
    }
    Q_UNREACHABLE();
}

} // namespace

QImage image(AnnotationMode mode, QSize size, qreal pixelScale)
{
    QImage picture(size * pixelScale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Square pictures keep their shape in a wider or taller box.
    const int side = qMin(picture.width(), picture.height());
    const QPixmap drawn = QIcon(resourcePath(mode)).pixmap(QSize(side, side), 1.0);
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - drawn.width()) / 2, (picture.height() - drawn.height()) / 2, drawn);
    painter.end();
    picture.setDevicePixelRatio(pixelScale);
    return picture;
}

} // namespace orvel::AnnotationToolImages
