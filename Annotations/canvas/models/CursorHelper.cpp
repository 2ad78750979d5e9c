/*
 * Translates each canvas cursor into one of Qt's standard pointer shapes.
 */
#include "Annotations/canvas/models/CursorHelper.h"

namespace orvel {

QCursor cursorShape(CanvasCursor cursor)
{
    switch (cursor) {
    case CanvasCursor::arrow:
        return QCursor(Qt::ArrowCursor);
    case CanvasCursor::move:
        return QCursor(Qt::SizeAllCursor);
    case CanvasCursor::resize:
        return QCursor(Qt::SizeHorCursor);
    case CanvasCursor::scale:
        return QCursor(Qt::SizeFDiagCursor);
    case CanvasCursor::text:
        return QCursor(Qt::IBeamCursor);
    }
    // Reached only by a value outside the listed enumerators, which would otherwise leave the
    // function without a return.
    return QCursor(Qt::ArrowCursor);
}

} // namespace orvel
