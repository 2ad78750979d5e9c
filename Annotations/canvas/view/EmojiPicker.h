#pragma once

#include <QFrame>
#include <QStringList>

class QAbstractButton;

namespace orvel {

// A small grid of common emoji that pops up for a text being typed; picking
// one reports it and closes the grid, as does a click anywhere else.
class EmojiPicker : public QFrame {
    Q_OBJECT

public:
    explicit EmojiPicker(QWidget* parent = nullptr);

    static const QStringList& emoji();
    // The button that picks the emoji, for tests.
    QAbstractButton* button(const QString& emoji) const;

signals:
    void emojiChosen(const QString& emoji);
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace orvel
