/*
 * Composes the contents with the mask only around the shapes and keeps the results between
 * paintings. Each painting first describes everything the result depends on; while that
 * description equals the stored one, the kept images are drawn again. When the layer or a shape
 * shows something the description can't hold, nothing is kept and the visible parts are composed
 * each time. Shapes whose pixels overlap are handled as one rectangle, so no pixel is composed
 * over twice.
 */
#include "Annotations/render/layers/ObfuscateLayer.h"

#include <QPaintDevice>
#include <QPainter>

#include <vector>

namespace orvel {

namespace {

// The rectangles merged until none overlaps another, so that each pixel lies
// in one of them at most.
std::vector<QRect> disjointUnion(std::vector<QRect> rects)
{
    std::vector<QRect> merged;
    while (!rects.empty()) {
        QRect grown = rects.back();
        rects.pop_back();
        // A rectangle that has grown may now touch ones passed over earlier or already merged, so
        // both lists are searched again until a whole round absorbs nothing.
        for (bool absorbed = true; absorbed;) {
            absorbed = false;
            for (auto rect = rects.begin(); rect != rects.end();) {
                if (rect->intersects(grown)) {
                    grown |= *rect;
                    rect = rects.erase(rect);
                    absorbed = true;
                } else {
                    ++rect;
                }
            }
            for (auto done = merged.begin(); done != merged.end();) {
                if (done->intersects(grown)) {
                    grown |= *done;
                    done = merged.erase(done);
                    absorbed = true;
                } else {
                    ++done;
                }
            }
        }
        merged.push_back(grown);
    }
    return merged;
}

} // namespace

ObfuscateLayer::ObfuscateLayer() : m_maskLayer(std::make_unique<Layer>())
{
    // The base class holds the mask only as a plain pointer. On destruction the mask layer goes
    // first and clears that pointer before the base destructor reads it.
    setMask(m_maskLayer.get());
}

// The mask is transparent away from its shapes, so the contents are composed
// only around them: around each group of overlapping shapes, in one piece,
// so that the pixels are those of a composition over the whole frame. The
// groups are kept until the contents, the shapes or the painter's mapping
// change.
void ObfuscateLayer::paintThroughMask(QPainter& painter)
{
    const QTransform transform = painter.combinedTransform();
    QRect visible = transform.mapRect(frame()).toAlignedRect();
    if (painter.hasClipping())
        visible &= transform.mapRect(painter.clipBoundingRect()).toAlignedRect();

    std::optional<Composition> now = composition(painter);
    if (!now) {
        // The kept images are dropped, as they would no longer match what is shown.
        m_composed.reset();
        m_groups.clear();
        for (const QRect& pixels : groupPixels(transform)) {
            if (const QRect shown = pixels & visible; !shown.isEmpty())
                Layer::paintThroughMask(painter, shown);
        }
        return;
    }
    // The clip is no part of the comparison, so each group is composed whole, not just its visible
    // part, and stays usable when another part is exposed.
    if (now != m_composed) {
        const qreal ratio = now->ratio;
        m_groups.clear();
        for (const QRect& pixels : groupPixels(transform))
            m_groups.push_back({pixels, composedThroughMask(transform, ratio, pixels)});
        m_composed = std::move(now);
    }
    for (const Group& group : m_groups) {
        if (group.pixels.intersects(visible))
            drawOverDevicePixels(painter, group.pixels.topLeft(), group.composed);
    }
}

std::optional<ObfuscateLayer::Composition> ObfuscateLayer::composition(const QPainter& painter) const
{
    const auto paintsOnlyItsOwn = [](const Layer& layer) {
        return layer.sublayers().empty() && layer.borderWidth() <= 0
               && (!layer.backgroundColor().isValid() || layer.backgroundColor().alpha() == 0);
    };
    if (!paintsOnlyItsOwn(*this))
        return std::nullopt;
    // The cache key stands for the image's pixels and changes when they are altered, which spares
    // comparing the images themselves.
    Composition made{contents().cacheKey(), frame(), painter.combinedTransform(),
                     painter.device() ? painter.device()->devicePixelRatioF() : 1.0, {}};
    for (const Layer* layer : m_maskLayer->sublayers()) {
        const auto* shape = dynamic_cast<const ShapeLayer*>(layer);
        if (!shape || !paintsOnlyItsOwn(*shape) || shape->mask() || !shape->contents().isNull())
            return std::nullopt;
        made.shapes.emplace_back(shape, shape->zPosition(), shape->drawing());
    }
    return made;
}

std::vector<QRect> ObfuscateLayer::groupPixels(const QTransform& transform) const
{
    const QRect framePixels = transform.mapRect(frame()).toAlignedRect();
    std::vector<QRect> around;
    for (const Layer* shape : m_maskLayer->sublayers()) {
        // The extra pixel on each side takes in antialiased edges, and it joins shapes that nearly
        // touch into one group.
        const QRect pixels = transform.mapRect(shape->paintedBounds()).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!pixels.isEmpty())
            around.push_back(pixels);
    }
    std::vector<QRect> groups;
    for (const QRect& group : disjointUnion(std::move(around))) {
        // Cut to the frame only after merging; cutting can't make separate groups overlap.
        if (const QRect inside = group & framePixels; !inside.isEmpty())
            groups.push_back(inside);
    }
    return groups;
}

} // namespace orvel
