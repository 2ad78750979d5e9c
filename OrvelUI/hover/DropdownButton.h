#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace orvel {

// A control showing one image (two pixels left of its centre, vertically
// centred). The image is drawn at half opacity while the button is down, and
// clicked() fires once when the button is released inside it; released
// outside, nothing fires.
class DropdownButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int imageCentreOffset = -2;
    static constexpr qreal pressedOpacity = 0.5;

    explicit DropdownButton(const QPixmap& image, QWidget* parent = nullptr);

    const QPixmap& image() const { return m_image; }
    // Where the image is drawn, in the button's coordinates.
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap m_image;
};

} // namespace orvel
