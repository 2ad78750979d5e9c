#include "Annotations/model/TextLayoutHelper.h"

#include "Annotations/model/CanvasFont.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orvel {

namespace {

// The size of the text set in the font, sized in canvas points; lines wrap at
// `lineWidth` when one is given.
QSizeF laidOutSize(QString text, const QFont& font, std::optional<qreal> lineWidth)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, canvasFont(font, font.pointSizeF()));
    QTextOption option;
    option.setWrapMode(lineWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);

    const qreal width = lineWidth ? std::max<qreal>(*lineWidth, 0) : std::numeric_limits<qreal>::max() / 4;
    qreal usedWidth = 0.0;
    qreal height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0.0, height});
        height += line.height();
        usedWidth = std::max(usedWidth, line.naturalTextWidth());
    }
    layout.endLayout();
    return {usedWidth, height};
}

} // namespace

QSizeF TextLayoutHelper::textFrame(const QString& text, const TextAttributes& attributes, bool measureLetterWhenBlank)
{
    const bool substitute = measureLetterWhenBlank && text.trimmed().isEmpty();
    return laidOutSize(substitute ? QStringLiteral("a") : text, attributes.font, std::nullopt);
}

QSizeF TextLayoutHelper::wrappedSize(const QString& text, const QFont& font, qreal width)
{
    return laidOutSize(text, font, width);
}

qreal TextLayoutHelper::textHeight(const QString& text, const TextAttributes& attributes, qreal width)
{
    return wrappedSize(text, attributes.font, width - 2 * lineFragmentPadding).height();
}

qreal TextLayoutHelper::fittingHeight(const QString& text, const TextAttributes& attributes, qreal width)
{
    return std::ceil(textHeight(text, attributes, width));
}

} // namespace orvel
