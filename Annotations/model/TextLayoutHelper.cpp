#include "Annotations/model/TextLayoutHelper.h"

#include "Annotations/model/CanvasFont.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>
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

// Lays the text out as the canvas sets it: one line per line break, wrapped at
// `lineWidth` when one is given, the lines stacked from the top left. Each
// line is handed over once the whole text is laid out.
void layOut(const QString& text, const QFont& font, std::optional<qreal> lineWidth,
            const std::function<void(const QTextLayout&, const QTextLine&)>& eachLine)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, canvasFont(font, font.pointSizeF()));
    QTextOption option;
    option.setWrapMode(lineWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);

    const qreal width = lineWidth ? std::max<qreal>(*lineWidth, 0) : std::numeric_limits<qreal>::max() / 4;
    qreal top = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0.0, top});
        top += line.height();
    }
    layout.endLayout();
    for (int index = 0; index < layout.lineCount(); ++index)
        eachLine(layout, layout.lineAt(index));
}

} // namespace

std::vector<TextLayoutHelper::Line> TextLayoutHelper::lines(const QString& text, const QFont& font,
                                                            std::optional<qreal> lineWidth)
{
    std::vector<Line> lines;
    layOut(text, font, lineWidth, [&](const QTextLayout& layout, const QTextLine& line) {
        QString characters = layout.text().mid(line.textStart(), line.textLength());
        characters.remove(QChar::LineSeparator);
        lines.push_back({characters, line.position(), line.ascent(), line.naturalTextWidth(), line.height()});
    });
    return lines;
}

QList<QGlyphRun> TextLayoutHelper::glyphRuns(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
{
    QList<QGlyphRun> runs;
    layOut(text, font, lineWidth, [&](const QTextLayout&, const QTextLine& line) { runs << line.glyphRuns(); });
    return runs;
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
