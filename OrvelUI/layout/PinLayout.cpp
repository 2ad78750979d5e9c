/*
 * Lays out widgets independently of one another, each by its pinned edges and margin. The size
 * queries take the largest room any one entry needs, and setGeometry then splits each entry into a
 * horizontal and a vertical span, both worked out by place. Positions are computed left-to-right
 * and mirrored only at the end. Changes to the entries call invalidate so that cached sizes are
 * dropped.
 */
#include "OrvelUI/layout/PinLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace orvel {

namespace {

// A stretch along one axis, used for x with width and for y with height.
struct Span
{
    int start;
    int length;
};

// With 200 available from 0, a margin of 10 and a hint of 50: both edges give 10 with length 180,
// start gives 10 with 50, end gives 140 with 50, and neither gives 75 with 50. The margin plays no
// part when centring.
Span place(Span available, bool pinnedToStart, bool pinnedToEnd, int margin, int hint)
{
    if (pinnedToStart && pinnedToEnd)
        return {available.start + margin, std::max(0, available.length - 2 * margin)};
    if (pinnedToStart)
        return {available.start + margin, hint};
    if (pinnedToEnd)
        return {available.start + available.length - margin - hint, hint};
    return {available.start + (available.length - hint) / 2, hint};
}

// The room an item needs on one axis: its size plus the margins it keeps
// from the edges it is pinned to.
int required(int size, bool pinnedToStart, bool pinnedToEnd, int margin)
{
    // A size of 50 with margin 10 needs 70 when pinned to both edges, 60 to one and 50 to none.
    return size + margin * (int(pinnedToStart) + int(pinnedToEnd));
}

} // namespace

PinLayout::PinLayout(QWidget* parent)
    : QLayout(parent)
{
    // Replaces the style's default margins, which would otherwise shift every pinned edge inwards.
    setContentsMargins(0, 0, 0, 0);
}

PinLayout::~PinLayout() = default;

void PinLayout::pin(QWidget* widget, Qt::Edges edges, int margin)
{
    const auto existing = std::find_if(m_entries.begin(), m_entries.end(), [widget](const Entry& entry) {
        return entry.item->widget() == widget;
    });
    if (existing != m_entries.end()) {
        existing->edges = edges;
        existing->margin = margin;
        invalidate();
        return;
    }
    // Gives the widget the layout's parent widget as its parent; the entry owns only the layout
    // item, not the widget.
    addChildWidget(widget);
    m_entries.push_back({std::make_unique<QWidgetItem>(widget), edges, margin});
    invalidate();
}

void PinLayout::addItem(QLayoutItem* item)
{
    m_entries.push_back({std::unique_ptr<QLayoutItem>(item),
                         Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge, 0});
    invalidate();
}

QLayoutItem* PinLayout::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries[std::size_t(index)].item.get();
}

QLayoutItem* PinLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    const auto position = m_entries.begin() + index;
    // Ownership passes to the caller, so the item is released before the erase would destroy it.
    QLayoutItem* item = position->item.release();
    m_entries.erase(position);
    invalidate();
    return item;
}

int PinLayout::count() const
{
    return int(m_entries.size());
}

// The member pointer picks which size is asked of each item, so the hint and the minimum share one
// calculation.
QSize PinLayout::requiredSize(QSize (QLayoutItem::*itemSize)() const) const
{
    QSize size(0, 0);
    for (const Entry& entry : m_entries) {
        // Items that report themselves empty, such as hidden widgets, claim no room.
        if (entry.item->isEmpty())
            continue;
        const QSize item = (entry.item.get()->*itemSize)();
        // Entries may overlap, so the sizes are combined by maximum per axis, not added up.
        size = size.expandedTo(QSize(
            required(item.width(), entry.edges & Qt::LeftEdge, entry.edges & Qt::RightEdge, entry.margin),
            required(item.height(), entry.edges & Qt::TopEdge, entry.edges & Qt::BottomEdge, entry.margin)));
    }
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize PinLayout::sizeHint() const
{
    return requiredSize(&QLayoutItem::sizeHint);
}

QSize PinLayout::minimumSize() const
{
    return requiredSize(&QLayoutItem::minimumSize);
}

Qt::Orientations PinLayout::expandingDirections() const
{
    Qt::Orientations directions;
    for (const Entry& entry : m_entries)
        directions |= entry.item->expandingDirections();
    return directions;
}

void PinLayout::setGeometry(const QRect& rect)
{
    // Stores the rectangle that contentsRect reads on the next line, so it has to come first.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    for (const Entry& entry : m_entries) {
        // An item that would rather be larger than the area is cut down to it.
        const QSize hint = entry.item->sizeHint().boundedTo(area.size());
        const Span horizontal = place({area.x(), area.width()}, entry.edges & Qt::LeftEdge,
                                      entry.edges & Qt::RightEdge, entry.margin, hint.width());
        const Span vertical = place({area.y(), area.height()}, entry.edges & Qt::TopEdge,
                                    entry.edges & Qt::BottomEdge, entry.margin, hint.height());
        const QRect logical(horizontal.start, vertical.start, horizontal.length, vertical.length);
        // Swaps leading and trailing for right-to-left: in an area 200 wide from 0, an item at 10
        // with width 50 moves to 140.
        entry.item->setGeometry(QStyle::visualRect(parentWidget() ? parentWidget()->layoutDirection()
                                                                  : Qt::LeftToRight,
                                                   area, logical));
    }
}

} // namespace orvel
