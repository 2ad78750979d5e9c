#include "Annotations/render/layers/ObfuscateLayer.h"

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
    setMask(m_maskLayer.get());
}

// The mask is transparent away from its shapes, so the contents are composed
// only around them: around each group of overlapping shapes, in one piece,
// so that the pixels are those of a composition over the whole frame.
void ObfuscateLayer::paintThroughMask(QPainter& painter)
{
    m_maskLayer->layoutIfNeeded();
    const QTransform transform = painter.combinedTransform();
    QRect visible = transform.mapRect(frame()).toAlignedRect();
    if (painter.hasClipping())
        visible &= transform.mapRect(painter.clipBoundingRect()).toAlignedRect();
    std::vector<QRect> around;
    for (const Layer* shape : m_maskLayer->sublayers()) {
        const QRect pixels = transform.mapRect(shape->paintedBounds()).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!pixels.isEmpty())
            around.push_back(pixels);
    }
    for (const QRect& group : disjointUnion(std::move(around))) {
        if (const QRect shown = group & visible; !shown.isEmpty())
            Layer::paintThroughMask(painter, shown);
    }
}

} // namespace orvel
