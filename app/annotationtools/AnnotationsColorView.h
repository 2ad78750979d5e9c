#pragma once

#include <QAbstractButton>
#include <QColor>

namespace orvel {

// One round colour swatch, a button: filled with its colour (plain red until
// one is set), with a white ring 2 wide while selected. Used by the floating
// colour picker and as the tool palette's swatch.
class AnnotationsColorView final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal selectedBorderWidth = 2;

    explicit AnnotationsColorView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::red;
    bool m_isSelected = false;
};

} // namespace orvel
