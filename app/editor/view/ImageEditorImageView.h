#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

// Shows the edited image as large as it fits, in its proportions, centred.
class ImageEditorImageView final : public QWidget {
    Q_OBJECT

public:
    explicit ImageEditorImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace orvel
