/*
 * Fills a popup with one button for each emoji the present fonts can draw, worked out once while
 * the popup is built. A click reports the emoji and then closes the popup; hiding is what reports
 * the closing. A listener therefore hears the choice before the close, and only the close when
 * nothing was picked.
 */
#include "Annotations/canvas/view/EmojiPicker.h"

#include <QGlyphRun>
#include <QGridLayout>
#include <QTextLayout>
#include <QToolButton>

namespace orvel {

namespace {

constexpr int columns = 8;
constexpr int cellSize = 32;

} // namespace

EmojiPicker::EmojiPicker(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(0);
    QFont glyphs = font();
    // Two thirds of the cell in whole pixels: 32 * 2 / 3 = 21.
    glyphs.setPixelSize(cellSize * 2 / 3);
    const QStringList offered = drawable(emoji(), glyphs);
    for (int index = 0; index < offered.size(); ++index) {
        const QString& symbol = offered.at(index);
        auto* cell = new QToolButton(this);
        cell->setAutoRaise(true);
        cell->setFixedSize(cellSize, cellSize);
        cell->setFont(glyphs);
        cell->setText(symbol);
        cell->setAccessibleName(symbol);
        // The symbol is captured by value, since the list it refers to ends with the constructor
        // while the button lives on.
        connect(cell, &QToolButton::clicked, this, [this, symbol] {
            emit emojiChosen(symbol);
            close();
        });
        // The index counts only drawable emoji, so the grid has no gaps: index 10 lands in row 1,
        // column 2.
        grid->addWidget(cell, index / columns, index % columns);
    }
}

const QStringList& EmojiPicker::emoji()
{
    static const QStringList all = {
        QStringLiteral("😀"), QStringLiteral("😂"), QStringLiteral("😊"), QStringLiteral("😍"),
        QStringLiteral("😎"), QStringLiteral("🤔"), QStringLiteral("😮"), QStringLiteral("😢"),
        QStringLiteral("😡"), QStringLiteral("👍"), QStringLiteral("👎"), QStringLiteral("👏"),
        QStringLiteral("🙏"), QStringLiteral("👉"), QStringLiteral("👀"), QStringLiteral("💡"),
        QStringLiteral("❤"),  QStringLiteral("⭐"), QStringLiteral("🔥"), QStringLiteral("✅"),
        QStringLiteral("❌"), QStringLiteral("⚠"),  QStringLiteral("❓"), QStringLiteral("❗"),
        QStringLiteral("🎉"), QStringLiteral("🐞"), QStringLiteral("🔒"), QStringLiteral("📌"),
        QStringLiteral("⬆"),  QStringLiteral("⬇"),  QStringLiteral("⬅"),  QStringLiteral("➡"),
    };
    return all;
}

QStringList EmojiPicker::drawable(const QStringList& symbols, const QFont& font)
{
    QStringList result;
    for (const QString& symbol : symbols) {
        // Laid out, the text takes glyphs from whichever font has them; a
        // glyph none has is the empty box, glyph 0.
        QTextLayout layout(symbol, font);
        layout.beginLayout();
        // Glyph runs come from laid out lines; without one there would be nothing to check and
        // every symbol would pass.
        layout.createLine();
        layout.endLayout();
        bool drawn = true;
        for (const QGlyphRun& run : layout.glyphRuns())
            drawn = drawn && !run.glyphIndexes().contains(0);
        if (drawn)
            result << symbol;
    }
    return result;
}

// Null for an emoji that got no button.
QAbstractButton* EmojiPicker::button(const QString& emoji) const
{
    for (auto* cell : findChildren<QToolButton*>()) {
        if (cell->text() == emoji)
            return cell;
    }
    return nullptr;
}

void EmojiPicker::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace orvel
