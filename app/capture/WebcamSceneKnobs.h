#pragma once

#include "app/annotationtools/knobs/WebcamKnobsManager.h"
#include "app/annotationtools/knobs/WebcamKnobsManagerDelegate.h"
#include "app/recording/WebcamKnobs.h"

namespace orvel {

// The camera overlay's resize knob on the round knobs: one 10-point knob
// that keeps the overlay square and shows a resize cursor.
class WebcamSceneKnobs final : public QObject, public WebcamKnobs, public WebcamKnobsManagerDelegate {
    Q_OBJECT

public:
    WebcamSceneKnobs();

    // WebcamKnobs
    void setManagedView(QWidget* view, Handlers handlers) override;
    void addKnob(QWidget* superview, WebcamKnobCorner corner) override;
    void layoutKnobs() override { m_manager.layoutKnobs(); }
    void removeKnobs() override { m_manager.removeKnobs(); }
    QRegion region() const override;

    // WebcamKnobsManagerDelegate
    void didBeginDraggingKnob(WebcamKnobsManager&, ResizeSide, QPointF) override {}
    void didDragKnob(WebcamKnobsManager& manager, ResizeSide side, QRectF proposedFrame, QPointF delta) override;
    void didEndDraggingKnob(WebcamKnobsManager& manager, ResizeSide side, QPointF location) override;

private:
    WebcamKnobsManager m_manager;
    Handlers m_handlers;
};

} // namespace orvel
