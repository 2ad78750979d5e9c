#include "Annotations/render/layers/HiglightsLayer.h"

#include <QPainter>
#include <QPolygonF>

namespace orvel {

namespace {

// How far inside its edges a highlight stays bright.
constexpr qreal brightInset = 4;

QColor dimmingColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.5F);
}

} // namespace

HiglightsLayer::HiglightsLayer() : m_maskLayer(std::make_unique<ShapeLayer>())
{
    m_maskLayer->setFillRule(Qt::OddEvenFill);
    setMask(m_maskLayer.get());
    setBackgroundColor(dimmingColor());
}

void HiglightsLayer::insertArea(const HiglightRectArea& area)
{
    // An area shown again where it was leaves the mask as it is.
    if (const auto found = m_rectAreas.constFind(area.id); found != m_rectAreas.cend() && found->rect == area.rect)
        return;
    m_rectAreas.insert(area.id, area);
    rectAreasDidChange();
}

bool HiglightsLayer::removeArea(const QString& id)
{
    if (!m_rectAreas.remove(id))
        return false;
    rectAreasDidChange();
    return true;
}

std::optional<HiglightRectArea> HiglightsLayer::area(const QString& id) const
{
    const auto found = m_rectAreas.constFind(id);
    if (found == m_rectAreas.cend())
        return std::nullopt;
    return *found;
}

std::vector<HiglightRectArea> HiglightsLayer::rectAreas() const
{
    return {m_rectAreas.cbegin(), m_rectAreas.cend()};
}

std::vector<QRectF> HiglightsLayer::rects() const
{
    std::vector<QRectF> rects;
    for (const HiglightRectArea& area : m_rectAreas)
        rects.push_back(area.rect);
    return rects;
}

// The bright parts are the union of the shrunk rectangles, so where two
// highlights overlap the canvas stays bright instead of being dimmed again.
void HiglightsLayer::updateMask(const std::vector<QRectF>& rects)
{
    QPainterPath bright;
    for (const QRectF& rect : rects) {
        QPainterPath shrunk;
        shrunk.addPolygon(QPolygonF{
            QPointF(rect.left() + brightInset, rect.top() + brightInset),
            QPointF(rect.right() - brightInset, rect.top() + brightInset),
            QPointF(rect.right() - brightInset, rect.bottom() - brightInset),
            QPointF(rect.left() + brightInset, rect.bottom() - brightInset),
        });
        shrunk.closeSubpath();
        bright = bright.united(shrunk);
    }
    QPainterPath dimmed;
    dimmed.addRect(frame());
    m_maskLayer->setPath(dimmed.subtracted(bright));
}

// The mask spans the frame, so it follows a new frame; it is also made again
// here, once, after any number of areas changed.
void HiglightsLayer::layoutSublayers()
{
    if (!m_rectAreas.isEmpty())
        updateMask(rects());
}

// The dimming is the background seen through the mask's path, which lies
// inside the frame: filling that path paints the same pixels as composing
// the two offscreen images would. Filling a path of many holes is slow, so it
// is drawn from a picture while the path and the colour stay.
void HiglightsLayer::paintThroughMask(QPainter& painter)
{
    if (backgroundColor().alpha() == 0)
        return;
    QPainterPath dimmed = m_maskLayer->path();
    dimmed.setFillRule(m_maskLayer->fillRule());
    if (dimmed != m_pictured.path || backgroundColor() != m_pictured.color) {
        m_picture.clear();
        m_pictured = {dimmed, backgroundColor()};
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture.paint(painter, QPointF(0, 0), dimmed.boundingRect(),
                    [&](QPainter& picture) { picture.fillPath(dimmed, backgroundColor()); });
    painter.restore();
}

void HiglightsLayer::rectAreasDidChange()
{
    if (m_rectAreas.isEmpty()) {
        setBackgroundColor(Qt::transparent);
        return;
    }
    setBackgroundColor(dimmingColor());
    setNeedsLayout();
}

} // namespace orvel
