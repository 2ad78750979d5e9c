#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

// Shows the edited image in the frame its main view lays the canvas out in,
// so that what is drawn on the canvas lies on the pixels under it.
class ImageEditorImageView final : public QWidget {
    Q_OBJECT

public:
    explicit ImageEditorImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // Where the image is painted, in the view's coordinates.
    QRect imageFrame() const { return m_imageFrame; }
    void setImageFrame(const QRect& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QRect m_imageFrame;
};

} // namespace orvel
