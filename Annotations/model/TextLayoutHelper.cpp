#include "Annotations/model/TextLayoutHelper.h"

#include "Annotations/model/CanvasFont.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace orvel {

namespace {

// A box measured for its text may come back a little narrower once scaled
// or stored; that much still counts as fitting unwrapped.
constexpr qreal fittingTolerance = 0.5;

// A text laid out as the canvas sets it, and what the same shaping tells of
// it unwrapped: its size, and whether any line wraps (when none does, the
// layout is the text's unwrapped layout too).
struct LaidOutText {
    std::shared_ptr<QTextLayout> layout;
    QSizeF unwrappedSize{0, 0};
    bool wraps = false;
};

bool startsParagraph(const QString& text, int position)
{
    return position == 0 || text.at(position - 1) == QChar::LineSeparator;
}

// Lays the text out as the canvas sets it: one line per line break, wrapped at
// `lineWidth` when one is given, the lines stacked from the top left. The
// layout keeps its shaped glyphs, so that its glyph runs need no second
// shaping. Each paragraph is first laid out on one line of unbounded width,
// then at the line width: the second pass reuses the first one's shaping, so
// that one shaping measures the text both unwrapped and wrapped.
LaidOutText laidOutText(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(laidOut, canvasFont(font, font.pointSizeF()));
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(lineWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);

    const qreal unbounded = std::numeric_limits<qreal>::max() / 4;
    const qreal width = lineWidth ? std::max<qreal>(*lineWidth, 0) : unbounded;
    LaidOutText result{layout, QSizeF(0, 0), false};
    qreal top = 0.0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        if (startsParagraph(laidOut, line.textStart())) {
            line.setLineWidth(unbounded);
            result.unwrappedSize.rwidth() = std::max(result.unwrappedSize.width(), line.naturalTextWidth());
            result.unwrappedSize.rheight() += line.height();
            if (lineWidth)
                line.setLineWidth(width);
        } else {
            result.wraps = true;
            line.setLineWidth(width);
        }
        line.setPosition({0.0, top});
        top += line.height();
    }
    layout->endLayout();
    return result;
}

// The last few layouts made on the main thread. Shaping a text is slow where
// it holds colour emoji (their pictures are decoded again for each glyph
// every time), and a text being typed is measured and drawn several times
// over: as its box grows, where it wraps, as its glyphs; each of these finds
// the layout made first, and its size unwrapped in any layout of the same
// text. Other threads lay out anew each time. The layouts hold fonts, so they
// go when the application object does.
class RecentLayouts {
public:
    static std::shared_ptr<QTextLayout> layout(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
    {
        if (!onMainThread())
            return laidOutText(text, font, lineWidth).layout;
        return mainThreads().find(text, font, lineWidth).layout;
    }

    static QSizeF unwrappedSize(const QString& text, const QFont& font)
    {
        if (!onMainThread())
            return laidOutText(text, font, std::nullopt).unwrappedSize;
        return mainThreads().findUnwrappedSize(text, font);
    }

private:
    struct Entry {
        QString text;
        QString font;
        std::optional<qreal> lineWidth;
        LaidOutText laidOut;
    };
    static constexpr std::size_t kept = 8;

    static bool onMainThread()
    {
        const QCoreApplication* application = QCoreApplication::instance();
        return application && QThread::currentThread() == application->thread();
    }

    // Never destroyed: emptied with the application object instead.
    static RecentLayouts& mainThreads()
    {
        static auto* recent = new RecentLayouts;
        return *recent;
    }

    static void forgetAll()
    {
        mainThreads().m_entries.clear();
        mainThreads().m_forgetsWithApplication = false;
    }

    static QString fontKey(const QFont& font)
    {
        return font.toString() + QLatin1Char('|') + font.families().join(QLatin1Char(','));
    }

    // The text laid out at the line width; for none, a layout that wraps no
    // line does as well, its lines being those of the unwrapped layout.
    const LaidOutText& find(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
    {
        const QString key = fontKey(font);
        auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) {
            return entry.lineWidth == lineWidth && entry.text == text && entry.font == key;
        });
        if (found == m_entries.end() && !lineWidth) {
            found = std::ranges::find_if(m_entries, [&](const Entry& entry) {
                return !entry.laidOut.wraps && entry.text == text && entry.font == key;
            });
        }
        if (found != m_entries.end()) {
            std::rotate(m_entries.begin(), found, found + 1);
            return m_entries.front().laidOut;
        }
        if (!m_forgetsWithApplication) {
            qAddPostRoutine(&RecentLayouts::forgetAll);
            m_forgetsWithApplication = true;
        }
        if (m_entries.size() == kept)
            m_entries.pop_back();
        m_entries.push_front({text, key, lineWidth, laidOutText(text, font, lineWidth)});
        return m_entries.front().laidOut;
    }

    QSizeF findUnwrappedSize(const QString& text, const QFont& font)
    {
        const QString key = fontKey(font);
        const auto found =
            std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.text == text && entry.font == key; });
        if (found != m_entries.end())
            return found->laidOut.unwrappedSize;
        return find(text, font, std::nullopt).unwrappedSize;
    }

    std::deque<Entry> m_entries;
    bool m_forgetsWithApplication = false;
};

// The size of the text set in the font, sized in canvas points; lines wrap at
// `lineWidth` when one is given.
QSizeF laidOutSize(const QString& text, const QFont& font, std::optional<qreal> lineWidth)
{
    if (!lineWidth)
        return RecentLayouts::unwrappedSize(text, font);
    qreal usedWidth = 0.0;
    qreal height = 0.0;
    for (const TextLayoutHelper::Line& line : TextLayoutHelper::lines(text, font, lineWidth)) {
        usedWidth = std::max(usedWidth, line.naturalWidth);
        height = line.topLeft.y() + line.height;
    }
    return {usedWidth, height};
}

// Hands over each line of the text laid out as the canvas sets it.
void layOut(const QString& text, const QFont& font, std::optional<qreal> lineWidth,
            const std::function<void(const QTextLayout&, const QTextLine&)>& eachLine)
{
    const std::shared_ptr<QTextLayout> layout = RecentLayouts::layout(text, font, lineWidth);
    for (int index = 0; index < layout->lineCount(); ++index)
        eachLine(*layout, layout->lineAt(index));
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
