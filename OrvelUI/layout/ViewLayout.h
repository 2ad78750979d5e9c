#pragma once

#include <QList>
#include <Qt>

class QWidget;

// Placing a widget against its parent in one call. Each operation installs a
// PinLayout on the parent when the parent has no layout yet, and does nothing
// (returning false) when the widget has no parent or the parent is laid out
// by a layout of another kind. Fixed sizes need no helper:
// QWidget::setFixedSize, setFixedWidth and setFixedHeight.

namespace orvel {

// The edges of a parent a widget can be pinned to.
enum class ViewCorner { leading, trailing, bottom, top };

// Fills the parent, edgeSize away from each of its edges.
bool matchParent(QWidget& view, int edgeSize = 0);

// Keeps the widget at its size hint, centred in the parent.
bool centerInSuperview(QWidget& view);

// Pins the given edges of the widget to the same edges of the parent; an
// empty list pins nothing.
bool matchCornersToSuperview(QWidget& view, const QList<ViewCorner>& corners);

} // namespace orvel
