#pragma once

#include <QWidget>

class QLabel;

namespace orvel {

// The body of a section-title menu entry: a 13-pixel label in the grey of
// the menu's look, with 15-pixel side margins in a row 25 pixels high.
// Presses on it are taken and do nothing, so the menu neither triggers an
// entry nor closes.
class MenuSectionTitle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 25;
    static constexpr int sideMargin = 15;
    static constexpr int fontPixelSize = 13;

    explicit MenuSectionTitle(const QString& text, QWidget* parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Gives the title the grey that reads on the menu's current palette.
    void tintTitle();

    QLabel* m_label;
};

} // namespace orvel
