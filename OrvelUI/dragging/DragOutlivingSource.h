#pragma once

#include <Qt>

class QDrag;

namespace orvel {

// Runs the drag, made with new, to its drop and hands it to the application.
// On X11 another program asks for the dragged data while it handles the drop,
// which may be after the drop has closed the view the drag began in, or its
// window; Qt hands the data out of the drag until the receiver says it has
// finished and then deletes the drag, so the drag must not go with its source.
Qt::DropAction execDragOutlivingSource(QDrag* drag, Qt::DropActions supportedActions, Qt::DropAction defaultAction);

} // namespace orvel
