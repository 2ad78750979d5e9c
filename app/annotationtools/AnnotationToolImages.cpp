#include "app/annotationtools/AnnotationToolImages.h"

#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"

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

// One icon per picture for the whole process: Qt caches an icon's renderings
// under that icon's own identity, so a new icon for every capture's buttons
// would render again and leave the earlier renderings in the pixmap cache,
// where nothing finds them any more.
QIcon drawing(AnnotationMode mode)
{
    const QString path = resourcePath(mode);
    return SharedIcons::icon({path, QSize(), 1.0, QColor()}, [&] { return QIcon(path); });
}

} // namespace

QImage image(AnnotationMode mode, QSize size, qreal pixelScale)
{
    QImage picture(size * pixelScale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Square pictures keep their shape in a wider or taller box.
    const int side = qMin(picture.width(), picture.height());
    const QPixmap drawn = drawing(mode).pixmap(QSize(side, side), 1.0);
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - drawn.width()) / 2, (picture.height() - drawn.height()) / 2, drawn);
    painter.end();
    picture.setDevicePixelRatio(pixelScale);
    return picture;
}

QIcon menuIcon(AnnotationMode mode, QSize size, qreal pixelScale, const QColor& tintColor)
{
    return SharedIcons::icon({resourcePath(mode), size, pixelScale, tintColor}, [&] {
        return menuImage(QIcon(QPixmap::fromImage(image(mode, size, pixelScale))), tintColor);
    });
}

} // namespace orvel::AnnotationToolImages
