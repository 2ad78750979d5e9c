#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

// The video editor's picture: the movie's frame centred on the window's
// colour. A picture larger than the view is made to fit; a smaller one keeps
// its own pixels, which enlarging would only blur. A click on it is told.
class MoviePictureView final : public QWidget {
    Q_OBJECT

public:
    explicit MoviePictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // Where the picture is drawn, in the view's coordinates.
    QRectF pictureRect() const;
    // The size in pixels a picture is best decoded at.
    QSize pixelSize() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

} // namespace orvel
