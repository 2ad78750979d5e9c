#pragma once

#include <QPixmap>
#include <QWidget>

namespace orvel {

// Shows an image filling the view: scaled to cover it with its proportions
// kept, centred, the overflow cropped. An image narrower than the view is not
// blown up but shown at its own size in the middle. The choice is made for
// the image shown and the view's current width, so a narrow image does not
// change how later images are shown.
class ImageAspectFillView : public QWidget
{
    Q_OBJECT

public:
    enum class ContentsGravity { resizeAspectFill, center };

    explicit ImageAspectFillView(QWidget* parent = nullptr);

    const QPixmap& image() const { return m_image; }
    // A null pixmap clears the view.
    void setImage(const QPixmap& image);

    // How the current image is placed at the current width.
    ContentsGravity contentsGravity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF imageRect() const;

    QPixmap m_image;
};

} // namespace orvel
