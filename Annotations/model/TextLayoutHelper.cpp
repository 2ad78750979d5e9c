#include "Annotations/model/TextLayoutHelper.h"

#include "Annotations/model/CanvasFont.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace orvel {

QSizeF TextLayoutHelper::textFrame(const QString& text, const TextAttributes& attributes, bool measureLetterWhenBlank)
{
    QString measured = measureLetterWhenBlank && text.trimmed().isEmpty() ? QStringLiteral("a") : text;
    measured.replace(QLatin1Char('\n'), QChar::LineSeparator);

    // Measured in canvas points, as the canvas draws it.
    QTextLayout layout(measured, canvasFont(attributes.font, attributes.font.pointSizeF()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);

    double width = 0.0;
    double height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
        line.setPosition({0.0, height});
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return {width, height};
}

} // namespace orvel
