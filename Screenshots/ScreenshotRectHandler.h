#pragma once

#include "Screenshots/MouseEventsHandler.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace orvel::Screenshots {

// The rectangle spanned by two points; none when all four coordinates are 0
// (nothing was recorded).
std::optional<QRectF> rectBetween(const QPointF& first, const QPointF& second);

// Remembers, during one area capture, where the mouse button last went down
// and last came up; the two points span what the user dragged out. Lives on
// the main thread; destroying it stops the listening.
class ScreenshotRectHandler {
public:
    ScreenshotRectHandler() = default;
    ~ScreenshotRectHandler();

    ScreenshotRectHandler(const ScreenshotRectHandler&) = delete;
    ScreenshotRectHandler& operator=(const ScreenshotRectHandler&) = delete;

    // When the desktop reports no mouse events, the reason goes to standard
    // output and nothing is recorded.
    void startHandlingEvents();
    void stopHandlingEvents();

    std::optional<QPointF> mouseDownLocation() const { return m_mouseDownLocation; }
    std::optional<QPointF> mouseUpLocation() const { return m_mouseUpLocation; }
    // The rectangle between the two locations; none when either is missing.
    std::optional<QRectF> selectionRect() const;

private:
    void record(const MouseEventsResult& result);

    MouseEventsHandler m_mouseEventsHandler;
    std::optional<QPointF> m_mouseDownLocation;
    std::optional<QPointF> m_mouseUpLocation;
};

} // namespace orvel::Screenshots
