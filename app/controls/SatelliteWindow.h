#pragma once

#include <QColor>
#include <QRegion>
#include <QSize>

#include <functional>

class QWidget;

namespace orvel {

namespace WindowShape {

// Cuts the window to the region of its own coordinates; an empty region
// leaves nothing of the window to see.
void cutTo(QWidget& window, const QRegion& region);

} // namespace WindowShape

namespace SatelliteWindow {

// The plate the small controls stand on: without a blurred backdrop to
// borrow from, a rounded rectangle of the look's colour, slightly translucent.
inline constexpr qreal plateRadius = 4;
QColor plateColour(bool darkAppearance);
// The pixels of a plate in that rectangle, corners cut round.
QRegion plateRegion(const QRect& plate);

// What of a window of that size its content paints.
using PaintedRegion = std::function<QRegion(const QSize& windowSize)>;

// The small windows the capture scene shows around a selection (header, size
// control, toolbars) are made alike: frameless, without shadow or background
// of their own, kept above other windows, out of the taskbar. The window
// takes the content view and fills with it; it is not shown yet. Without a
// compositing manager, transparent parts would come out black, so the window
// is then cut to the painted region whenever it is resized.
QWidget* make(QWidget* contentView, PaintedRegion paintedRegion);

// Made as above, for a window over the selection that lets presses through
// where it paints nothing: it is cut to its painted region with a compositing
// manager too. The window manager frames the window and cuts the frame to the
// window's shape only, not to where the window takes input: an uncut window
// would get a frame as large that takes the presses the window lets through.
QWidget* makeCutToPaint(QWidget* contentView, PaintedRegion paintedRegion);

// Cuts the window anew, for content whose painted region changed without a
// resize (a plate faded out, a control hidden).
void reshape(QWidget& window);

} // namespace SatelliteWindow

} // namespace orvel
