#pragma once

#include <QColor>
#include <QPushButton>

namespace orvel {

// A push button that draws its bezel, image and title inside its bounds inset
// by (dx, dy) on each side, so that they look smaller than the button and sit
// centred in it, while layout and hit-testing keep using the whole button.
// The image is scaled down, keeping its proportions, when it does not fit the
// inset rectangle. An optional background fills the whole button, with
// rounded corners.
class ButtonWithImageInsets : public QPushButton
{
    Q_OBJECT

public:
    ButtonWithImageInsets(qreal dx, qreal dy, QWidget* parent = nullptr);

    qreal dx() const { return m_dx; }
    qreal dy() const { return m_dy; }

    // The rectangle the button's content is drawn in.
    QRect contentRect() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const qreal m_dx;
    const qreal m_dy;
    QColor m_backgroundColor;
    qreal m_cornerRadius = 0;
};

} // namespace orvel
