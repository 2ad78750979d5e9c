#pragma once

#include <QFont>
#include <QFrame>
#include <QStringList>

class QAbstractButton;

namespace orvel {

// A small grid of common emoji that pops up for a text being typed; picking
// one reports it and closes the grid, as does a click anywhere else. It
// offers only the emoji that the fonts present can draw.
class EmojiPicker : public QFrame {
    Q_OBJECT

public:
    explicit EmojiPicker(QWidget* parent = nullptr);

    static const QStringList& emoji();
    // Those of the symbols that the font, or a font standing in for it, has
    // glyphs for.
    static QStringList drawable(const QStringList& symbols, const QFont& font);
    // The button that picks the emoji, for tests.
    QAbstractButton* button(const QString& emoji) const;

signals:
    void emojiChosen(const QString& emoji);
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace orvel
