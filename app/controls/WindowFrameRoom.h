#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace orvel {

namespace WindowFrameRoom {

// The title bar, and the border on the other sides, a window is given room
// for until the window manager has framed it: larger than most window
// managers draw theirs.
inline constexpr int assumedTitleBarHeight = 40;
inline constexpr int assumedBorderWidth = 10;

// The window's frame as the window manager last told it, read from the
// window itself: a widget's own frame geometry is taken at its last move or
// resize only, and the window manager may frame a window where it already
// stood. Until it is framed, the assumed title bar and border.
QMargins frameMargins(const QWidget& window);

// Where the window's content may lie for the window with its frame to stay
// on its screen's available area.
QRect contentRoom(const QWidget& window);

} // namespace WindowFrameRoom

} // namespace orvel
