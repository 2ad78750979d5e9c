#pragma once

#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasViewDelegate.h"
#include "app/annotationtools/socialeditor/SocialImageDecoration.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace orvel {

// Shows an image decorated as it will be saved, scaled down to fit when it is
// larger than the view and centred; takes a single dropped file for its
// delegate, turning orange while something is dragged over it.
class ImageSocialEditorCanvasView final : public QWidget {
    Q_OBJECT

public:
    static const QColor defaultBackgroundColor;
    static const QColor draggingEnteredBackgroundColor;

    explicit ImageSocialEditorCanvasView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    void setImage(const QImage& image);
    // Both in pixels of the image; the view shows them at its own scale.
    void setCornerRadius(int cornerRadius);
    void setPadding(int padding);
    void setShadowPercent(int shadowPercent);

    const QImage& image() const { return m_image; }
    // Shown pixels per pixel of the image as last placed.
    double layoutCoeff() const { return m_layoutCoeff; }
    // Where the image itself is shown, without its margin.
    QRectF imageFrame() const;
    QColor backgroundColor() const { return m_backgroundColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDecoration(const SocialImageDecoration& decoration);
    void setBackgroundColor(const QColor& color);
    QRectF decoratedFrame() const;
    void placeImage();

    WeakDelegate<ImageSocialEditorCanvasViewDelegate> m_delegate;
    QImage m_image;
    // The image at the size last shown.
    QImage m_scaledImage;
    SocialImageDecoration m_decoration;
    double m_layoutCoeff = 1.0;
    QPixmap m_shownImage;
    QColor m_backgroundColor = defaultBackgroundColor;
};

} // namespace orvel
