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

// A box measured for its text may come back a little narrower once scaled
// or stored; that much still counts as fitting unwrapped.
constexpr qreal fittingTolerance = 0.5;

// The size of the text set in the font, sized in canvas points; lines wrap at
// `lineWidth` when one is given.
QSizeF laidOutSize(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
{
    qreal usedWidth = 0.0;
    qreal height = 0.0;
    for (const TextLayoutHelper::Line& line : TextLayoutHelper::lines(text, font, lineWidth)) {
        usedWidth = std::max(usedWidth, line.naturalWidth);
        height = line.topLeft.y() + line.height;
    }
    return {usedWidth, height};
}

} // namespace

std::vector<TextLayoutHelper::Line> TextLayoutHelper::lines(const QString& text, const QFont& font,
                                                            std::optional<qreal> lineWidth)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, canvasFont(font, font.pointSizeF()));
    QTextOption option;
    option.setWrapMode(lineWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);

    const qreal width = lineWidth ? std::max<qreal>(*lineWidth, 0) : std::numeric_limits<qreal>::max() / 4;
    std::vector<Line> lines;
    qreal top = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0.0, top});
        QString characters = laidOut.mid(line.textStart(), line.textLength());
        characters.remove(QChar::LineSeparator);
        lines.push_back({characters, {0.0, top}, line.ascent(), line.naturalTextWidth(), line.height()});
        top += line.height();
    }
    layout.endLayout();
    return lines;
}

std::optional<qreal> TextLayoutHelper::lineWidth(const QString& text, const TextAttributes& attributes,
                                                 qreal boxWidth)
{
    if (laidOutSize(text, attributes.font, std::nullopt).width() <= boxWidth + fittingTolerance)
        return std::nullopt;
    return boxWidth - 2 * lineFragmentPadding;
}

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
