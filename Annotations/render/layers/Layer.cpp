/*
 * Keeps a tree of layers and paints it. A layer owns its sublayers, while the links to its
 * superlayer, mask and masked layer are plain pointers kept in step from both ends. Painting first
 * lays out whatever asked for it, then draws background, contents, sublayers by z position and
 * border, straight onto the painter when there is no mask. With a mask, layer and mask are drawn
 * into two images of the same device pixels, combined by alpha and drawn back pixel for pixel.
 * Requests for display climb to the root, whose handler receives the area.
 */
#include "Annotations/render/layers/Layer.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace orvel {

// A layer and its mask forget each other whichever of the two goes first.
Layer::~Layer()
{
    if (m_mask)
        m_mask->m_maskedLayer = nullptr;
    if (m_maskedLayer)
        m_maskedLayer->m_mask = nullptr;
}

void Layer::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    setNeedsLayout();
}

void Layer::setMask(Layer* mask)
{
    // The old mask is released first, so setting the same mask again simply links it anew. A mask
    // serves one layer at a time: taking it from another layer leaves that one without a mask.
    if (m_mask)
        m_mask->m_maskedLayer = nullptr;
    if (mask && mask->m_maskedLayer)
        mask->m_maskedLayer->m_mask = nullptr;
    m_mask = mask;
    if (m_mask)
        m_mask->m_maskedLayer = this;
}

std::vector<Layer*> Layer::sublayers() const
{
    std::vector<Layer*> layers;
    layers.reserve(m_sublayers.size());
    for (const auto& sublayer : m_sublayers)
        layers.push_back(sublayer.get());
    return layers;
}

Layer* Layer::addSublayer(std::unique_ptr<Layer> sublayer)
{
    // The plain pointer is taken before the move, which empties the parameter. The sublayer must
    // not be null.
    Layer* added = sublayer.get();
    added->m_superlayer = this;
    m_sublayers.push_back(std::move(sublayer));
    return added;
}

std::unique_ptr<Layer> Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return nullptr;
    auto& siblings = m_superlayer->m_sublayers;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const std::unique_ptr<Layer>& sibling) { return sibling.get() == this; });
    // Ownership is moved out before the erase, which would otherwise destroy this layer while its
    // method runs. A caller that drops the returned pointer destroys the layer.
    std::unique_ptr<Layer> removed = std::move(*found);
    siblings.erase(found);
    m_superlayer = nullptr;
    return removed;
}

void Layer::removeAllSublayers()
{
    m_sublayers.clear();
}

void Layer::layoutIfNeeded()
{
    // The flag is cleared before the layout runs, so a request made during it is kept for the next
    // pass. Sublayers come afterwards, so frames set on them here are laid out in the same pass.
    if (std::exchange(m_needsLayout, false))
        layoutSublayers();
    for (const auto& sublayer : m_sublayers)
        sublayer->layoutIfNeeded();
    if (m_mask)
        m_mask->layoutIfNeeded();
}

void Layer::setNeedsDisplay() const
{
    // A mask has no superlayer of its own when it stands outside the tree, so the climb goes on
    // through the layer it masks. The area sent is that of the layer that asked, not the root's.
    const Layer* layer = this;
    while (layer->m_superlayer || layer->m_maskedLayer)
        layer = layer->m_superlayer ? layer->m_superlayer : layer->m_maskedLayer;
    if (layer->m_displayRequest)
        layer->m_displayRequest(paintedBounds());
}

void Layer::paint(QPainter& painter)
{
    layoutIfNeeded();
    if (m_mask)
        paintThroughMask(painter);
    else
        paintUnmasked(painter);
}

QRectF Layer::paintedBounds() const
{
    QRectF bounds = contentBounds();
    for (const auto& sublayer : m_sublayers)
        bounds |= sublayer->paintedBounds();
    if (m_mask || m_masksToBounds)
        bounds &= m_frame;
    return bounds;
}

void Layer::drawContents(QPainter& painter) const
{
    if (!m_contents.isNull())
        painter.drawImage(m_frame, m_contents);
}

void Layer::paintUnmasked(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath bounds = boundsPath();
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter.fillPath(bounds, m_backgroundColor);
    // The clip is set after the background, which already has this shape, and before the contents
    // and sublayers.
    if (m_masksToBounds)
        painter.setClipPath(bounds, Qt::IntersectClip);
    drawContents(painter);

    std::vector<Layer*> stacked;
    stacked.reserve(m_sublayers.size());
    // Read after the layer's own clip is set, so sublayers outside a clipping frame are skipped
    // too. The margin of one point leaves room for antialiased edges, which the painted bounds
    // don't count.
    const std::optional<QRectF> clip =
        painter.hasClipping() ? std::optional(painter.clipBoundingRect()) : std::nullopt;
    for (const auto& sublayer : m_sublayers) {
        if (!clip || clip->intersects(sublayer->paintedBounds().adjusted(-1, -1, 1, 1)))
            stacked.push_back(sublayer.get());
    }
    // The sort is stable: sublayers of equal z position keep the order they were added in, later
    // ones on top.
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const Layer* lower, const Layer* upper) { return lower->zPosition() < upper->zPosition(); });
    for (Layer* sublayer : stacked)
        sublayer->paint(painter);
    painter.restore();

    // The border lies inside the frame, over the sublayers.
    if (m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0) {
        // A stroke is centred on its path, so the path moves in by half the width. With width 4
        // and corner radius 10 the path lies 2 inside with radius 8, and the stroke covers the
        // outer 4 points of the frame.
        const qreal inset = m_borderWidth / 2;
        const qreal radius = std::max<qreal>(0, m_cornerRadius - inset);
        QPainterPath border;
        border.addRoundedRect(m_frame.adjusted(inset, inset, -inset, -inset), radius, radius);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(border, QPen(m_borderColor, m_borderWidth));
        painter.restore();
    }
}

// Paints the layer into an image of its frame, paints the mask into another
// and keeps the layer's pixels only as far as the mask covers them.
void Layer::paintThroughMask(QPainter& painter)
{
    paintThroughMask(painter, painter.combinedTransform().mapRect(m_frame).toAlignedRect());
}

void Layer::paintThroughMask(QPainter& painter, const QRect& deviceRect)
{
    if (deviceRect.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    drawOverDevicePixels(painter, deviceRect.topLeft(),
                         composedThroughMask(painter.combinedTransform(), ratio, deviceRect));
}

void Layer::drawOverDevicePixels(QPainter& painter, const QPoint& devicePoint, const QImage& composed)
{
    painter.save();
    painter.resetTransform();
    // After the reset the combined transform holds only what the device adds. At a ratio of 2,
    // device pixel (100, 40) maps back to (50, 20), where the image, shown at the same ratio,
    // covers its own pixels. The painter's clip still applies.
    painter.drawImage(painter.combinedTransform().inverted().map(QPointF(devicePoint)), composed);
    painter.restore();
}

QImage Layer::composedThroughMask(const QTransform& transform, qreal ratio, const QRect& deviceRect)
{
    // Moves the rectangle's corner to the image's origin: with the corner at (100, 40), a point on
    // device pixel (110, 45) lands on (10, 5).
    const QTransform toImage = transform * QTransform::fromTranslate(-deviceRect.left(), -deviceRect.top());
    const auto offscreen = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        // Sublayers that miss the image are passed over.
        imagePainter.setClipRect(QRect(QPoint(0, 0), deviceRect.size()));
        imagePainter.setTransform(toImage);
        draw(imagePainter);
        return image;
    };
    const QImage coverage = offscreen([this](QPainter& imagePainter) { m_mask->paint(imagePainter); });
    QImage composed = offscreen([&](QPainter& imagePainter) {
        paintUnmasked(imagePainter);
        imagePainter.resetTransform();
        // Keeps what is already painted, multiplied by the alpha of the coverage: half covered
        // pixels keep half their strength, uncovered ones become transparent.
        imagePainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        imagePainter.drawImage(QPointF(0, 0), coverage);
    });
    // Set only after painting, since the transform already holds the ratio and an image painter
    // would apply it a second time.
    composed.setDevicePixelRatio(ratio);
    return composed;
}

QPainterPath Layer::boundsPath() const
{
    QPainterPath path;
    if (m_cornerRadius > 0)
        path.addRoundedRect(m_frame, m_cornerRadius, m_cornerRadius);
    else
        path.addRect(m_frame);
    return path;
}

} // namespace orvel
