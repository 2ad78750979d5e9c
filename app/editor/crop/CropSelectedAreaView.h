#pragma once

#include "app/annotationtools/knobs/WebcamKnobsManager.h"
#include "app/annotationtools/knobs/WebcamKnobsManagerDelegate.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/editor/crop/CropRectangleAreaTransformer.h"
#include "app/editor/crop/TwoPointsRectangle.h"

#include <QWidget>

#include <optional>

namespace orvel {

class CropDecoratorView;

class CropSelectedAreaViewDelegate {
public:
    virtual ~CropSelectedAreaViewDelegate() = default;
    // The selection in the crop area's points, after every change.
    virtual void cropAreaDidChange(const QRectF& frame) = 0;
};

// The crop mode's overlay, laid exactly over the displayed image: a grey veil
// everywhere but the selection, which a drag moves and eight round knobs
// resize. It starts with a 100 x 100 selection in its middle. Nothing keeps the
// selection inside the view. Coordinates are the view's own, origin top left.
class CropSelectedAreaView final : public QWidget, public WebcamKnobsManagerDelegate {
    Q_OBJECT

public:
    explicit CropSelectedAreaView(const QRect& frame, QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    // Its frame is the selection.
    CropDecoratorView* decoratorView() const { return m_decoratorView; }
    const std::optional<TwoPointsRectangle>& twoPointsRect() const { return m_twoPointsRect; }
    const WebcamKnobsManager& knobsManager() const { return *m_knobsManager; }
    const CropRectangleAreaTransformer& knobsAreaTransformer() const { return m_knobsAreaTransformer; }

    // The veil's colour: grey at alpha 0.8.
    static QColor veilColor();

    // WebcamKnobsManagerDelegate
    void didBeginDraggingKnob(WebcamKnobsManager& manager, ResizeSide side, QPointF location) override;
    void didDragKnob(WebcamKnobsManager& manager, ResizeSide side, QRectF proposedFrame, QPointF delta) override;
    void didEndDraggingKnob(WebcamKnobsManager& manager, ResizeSide side, QPointF location) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setSelection(const TwoPointsRectangle& rectangle);
    void selectionDidChange(const QRectF& frame);

    WeakDelegate<CropSelectedAreaViewDelegate> m_delegate;
    CropDecoratorView* m_decoratorView;
    std::optional<TwoPointsRectangle> m_twoPointsRect;
    CropRectangleAreaTransformer m_knobsAreaTransformer;
    WebcamKnobsManager* m_knobsManager;
};

} // namespace orvel
