/*
 * Puts the camera overlay's knob interface on top of a WebcamKnobsManager. Requests go down to the
 * manager, with the corner translated into its own side type; drags come back through the delegate
 * methods and go on to the handlers given along with the managed view.
 */
#include "app/capture/WebcamSceneKnobs.h"

namespace orvel {

namespace {

ResizeSide resizeSide(WebcamKnobCorner corner)
{
    switch (corner) {
    case WebcamKnobCorner::leftBottom:
        return ResizeSide::leftBottom;
    case WebcamKnobCorner::rightBottom:
        return ResizeSide::rightBottom;
    case WebcamKnobCorner::leftTop:
        return ResizeSide::leftTop;
    case WebcamKnobCorner::rightTop:
        return ResizeSide::rightTop;
    }
    // Reached only by a value outside the four corners.
    return ResizeSide::leftTop;
}

} // namespace

WebcamSceneKnobs::WebcamSceneKnobs()
    : m_manager(QSizeF(10, 10), KnobsManagerOptions{KnobsManagerMode::square, KnobsPositions::floating, true})
{
    m_manager.setDelegate(this);
}

void WebcamSceneKnobs::setManagedView(QWidget* view, Handlers handlers)
{
    m_manager.setWebcamView(view);
    m_handlers = std::move(handlers);
}

void WebcamSceneKnobs::addKnob(QWidget* superview, WebcamKnobCorner corner)
{
    m_manager.addKnobs(superview, {resizeSide(corner)}, true);
}

QRegion WebcamSceneKnobs::region() const
{
    // Stays empty while there are no knobs; each rectangle is in the coordinates of the knob's
    // parent.
    QRegion region;
    if (m_manager.knobs()) {
        for (const auto& [side, knob] : *m_manager.knobs()) {
            if (knob)
                region += knob->geometry();
        }
    }
    return region;
}

void WebcamSceneKnobs::didDragKnob(WebcamKnobsManager&, ResizeSide, QRectF proposedFrame, QPointF)
{
    // The handler may be empty; the drag is then dropped.
    if (m_handlers.dragged)
        m_handlers.dragged(proposedFrame);
}

void WebcamSceneKnobs::didEndDraggingKnob(WebcamKnobsManager&, ResizeSide, QPointF)
{
    if (m_handlers.ended)
        m_handlers.ended();
}

} // namespace orvel
