#include "Annotations/canvas/view/EmojiPicker.h"

#include <QGridLayout>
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
    glyphs.setPixelSize(cellSize * 2 / 3);
    for (int index = 0; index < emoji().size(); ++index) {
        const QString& symbol = emoji().at(index);
        auto* cell = new QToolButton(this);
        cell->setAutoRaise(true);
        cell->setFixedSize(cellSize, cellSize);
        cell->setFont(glyphs);
        cell->setText(symbol);
        cell->setAccessibleName(symbol);
        connect(cell, &QToolButton::clicked, this, [this, symbol] {
            emit emojiChosen(symbol);
            close();
        });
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
