/*
 * Keeps the last press and release points reported by the mouse listener and makes a rectangle of
 * them. Starting gives the listener a callback that holds this object's address, so the destructor
 * has to stop the listening. Stopping leaves the points in place, and selectionRect() still
 * answers afterwards.
 */
#include "Screenshots/ScreenshotRectHandler.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QtMath>

namespace orvel::Screenshots {

std::optional<QRectF> rectBetween(const QPointF& first, const QPointF& second)
{
    if (first.isNull() && second.isNull())
        return std::nullopt;
    // The smaller coordinates give the corner and the absolute differences the size: (500, 400)
    // and (100, 100) make 400 x 300 at (100, 100).
    return QRectF(qMin(first.x(), second.x()), qMin(first.y(), second.y()), qAbs(first.x() - second.x()),
                  qAbs(first.y() - second.y()));
}

ScreenshotRectHandler::~ScreenshotRectHandler()
{
    stopHandlingEvents();
}

void ScreenshotRectHandler::startHandlingEvents()
{
    assertMainThread("ScreenshotRectHandler::startHandlingEvents");
    const auto started = m_mouseEventsHandler.start([this](const MouseEventsResult& result) { record(result); });
    if (started.isFailure())
        printLine(localizedDescription(started.error()));
}

void ScreenshotRectHandler::stopHandlingEvents()
{
    m_mouseEventsHandler.stop();
}

std::optional<QRectF> ScreenshotRectHandler::selectionRect() const
{
    if (!m_mouseDownLocation || !m_mouseUpLocation)
        return std::nullopt;
    return rectBetween(*m_mouseDownLocation, *m_mouseUpLocation);
}

void ScreenshotRectHandler::record(const MouseEventsResult& result)
{
    // Left and right buttons share the two fields, and a later event overwrites an earlier one.
    switch (result.eventType) {
    case MouseEventType::leftMouseDown:
    case MouseEventType::rightMouseDown:
        m_mouseDownLocation = result.locationInScreen;
        break;
    case MouseEventType::leftMouseUp:
    case MouseEventType::rightMouseUp:
        m_mouseUpLocation = result.locationInScreen;
        break;
    }
}

} // namespace orvel::Screenshots
