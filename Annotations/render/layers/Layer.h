#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace orvel {

// A retained drawing node: a frame, a background, a border, contents and
// sublayers stacked by z position, optionally seen through a mask. Layers of
// one tree share the canvas's coordinates, so a sublayer's frame and a shape's
// path are given in the same points as the models. Layers live on the main
// thread.
class Layer {
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    QRectF frame() const { return m_frame; }
    // A changed frame lays the layer out again before it is next painted.
    void setFrame(const QRectF& frame);

    qreal zPosition() const { return m_zPosition; }
    void setZPosition(qreal zPosition) { m_zPosition = zPosition; }

    // An invalid colour paints no background.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width) { m_borderWidth = width; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }

    // Clips the contents and the sublayers to the (rounded) frame.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }

    // An image stretched over the frame.
    QImage contents() const { return m_contents; }
    void setContents(const QImage& contents) { m_contents = contents; }

    // The layer is painted only where the mask layer paints, weighted by its
    // alpha, and never outside its own frame. The mask is owned elsewhere
    // (usually by the masked layer itself).
    Layer* mask() const { return m_mask; }
    void setMask(Layer* mask);

    Layer* superlayer() const { return m_superlayer; }
    std::vector<Layer*> sublayers() const;
    Layer* addSublayer(std::unique_ptr<Layer> sublayer);
    std::unique_ptr<Layer> removeFromSuperlayer();
    void removeAllSublayers();

    void setNeedsLayout() { m_needsLayout = true; }
    // Lays out this layer, when it asked for it, and then its sublayers and mask.
    void layoutIfNeeded();

    // Asks the owner of the tree to paint the layer's area again; animations
    // call it.
    void setNeedsDisplay() const;
    // Where a root layer forwards requests for display, with the area to paint.
    void setDisplayRequestHandler(std::function<void(const QRectF&)> handler)
    {
        m_displayRequest = std::move(handler);
    }

    // Paints the layer with its sublayers, through its mask, after laying out
    // whatever asked for it. Sublayers that paint nowhere inside the painter's
    // clip are passed over.
    void paint(QPainter& painter);

    // Where on the canvas painting the layer may change pixels, antialiased
    // edges aside: its own drawing, its sublayers', and nothing outside the
    // frame when it is masked or clipped to it.
    QRectF paintedBounds() const;

protected:
    // Draws what the layer itself shows between its background and its
    // sublayers; by default the contents image.
    virtual void drawContents(QPainter& painter) const;
    // Where the layer's own drawing (background, border, contents) may
    // reach; by default its frame.
    virtual QRectF contentBounds() const { return m_frame; }
    // Adjusts the layer to a new frame.
    virtual void layoutSublayers() {}
    // Paints the layer seen through its mask: by default the layer and the
    // mask are painted into images of the frame, and the layer's pixels are
    // kept as far as the mask covers them. A layer that knows its mask's shape
    // paints the same pixels more cheaply by clipping to it.
    virtual void paintThroughMask(QPainter& painter);
    // The same composition for the device pixels of `deviceRect` alone.
    void paintThroughMask(QPainter& painter, const QRect& deviceRect);
    // That composition as an image of `deviceRect`, for a painter mapping the
    // layer's points by `transform` onto the pixels of a device of that pixel
    // ratio (a painter's transform holds the ratio): made one image pixel per
    // device pixel, and shown at the ratio.
    QImage composedThroughMask(const QTransform& transform, qreal ratio, const QRect& deviceRect);
    // Draws such an image over its device pixels, from the painter's own
    // transform: on a scaled screen the ratio still maps points to pixels.
    static void drawOverDevicePixels(QPainter& painter, const QPoint& devicePoint, const QImage& composed);
    // Paints the layer as if it had no mask.
    void paintUnmasked(QPainter& painter);

private:
    QPainterPath boundsPath() const;

    QRectF m_frame;
    qreal m_zPosition = 0;
    QColor m_backgroundColor;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    qreal m_cornerRadius = 0;
    bool m_masksToBounds = false;
    QImage m_contents;
    Layer* m_mask = nullptr;
    Layer* m_maskedLayer = nullptr;
    Layer* m_superlayer = nullptr;
    std::vector<std::unique_ptr<Layer>> m_sublayers;
    bool m_needsLayout = false;
    std::function<void(const QRectF&)> m_displayRequest;
};

} // namespace orvel
