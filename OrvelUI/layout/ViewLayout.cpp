/*
 * Pins a view inside its parent through a PinLayout, which is created on first need and shared by
 * the views pinned there later. The public functions only choose edges and margin; pinToParent
 * does the work and returns false when the view has no parent or the parent has another kind of
 * layout.
 */
#include "OrvelUI/layout/ViewLayout.h"

#include "OrvelUI/layout/PinLayout.h"

#include <QWidget>

namespace orvel {

namespace {

Qt::Edge edge(ViewCorner corner)
{
    switch (corner) {
    case ViewCorner::leading:
        return Qt::LeftEdge;
    case ViewCorner::trailing:
        return Qt::RightEdge;
    case ViewCorner::bottom:
        return Qt::BottomEdge;
    case ViewCorner::top:
        return Qt::TopEdge;
    }
    Q_UNREACHABLE();
}

bool pinToParent(QWidget& view, Qt::Edges edges, int margin)
{
    QWidget* parent = view.parentWidget();
    if (!parent)
        return false;
    auto* layout = qobject_cast<PinLayout*>(parent->layout());
    if (!layout) {
        if (parent->layout()) {
            qWarning("Cannot pin %s: its parent is laid out by a %s", view.metaObject()->className(),
                     parent->layout()->metaObject()->className());
            return false;
        }
        // Constructing the layout with the parent also installs it there, so the next call finds
        // it.
        layout = new PinLayout(parent);
    }
    layout->pin(&view, edges, margin);
    return true;
}

} // namespace

bool matchParent(QWidget& view, int edgeSize)
{
    return pinToParent(view, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge, edgeSize);
}

bool centerInSuperview(QWidget& view)
{
    // No edges means centred on both axes.
    return pinToParent(view, {}, 0);
}

bool matchCornersToSuperview(QWidget& view, const QList<ViewCorner>& corners)
{
    // Without this check an empty list would centre the view.
    if (corners.isEmpty())
        return false;
    Qt::Edges edges;
    for (const ViewCorner corner : corners)
        edges |= edge(corner);
    return pinToParent(view, edges, 0);
}

} // namespace orvel
