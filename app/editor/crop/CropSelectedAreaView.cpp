/*
 * Draws the veil around the crop selection and turns drags into a new one. m_twoPointsRect is the
 * model: a drag inside the selection moves it, a drag on a knob goes through the transformer, and
 * both end in setSelection, which hands the normalised rectangle to the decorator view. The
 * decorator's frame callback then leads to selectionDidChange, which repaints, lays out the knobs
 * and tells the delegate.
 */
#include "app/editor/crop/CropSelectedAreaView.h"

#include "app/editor/crop/CropDecoratorView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace orvel {

namespace {

constexpr QSizeF startSelectionSize(100, 100);
constexpr QSizeF knobSize(10, 10);

} // namespace

CropSelectedAreaView::CropSelectedAreaView(const QRect& frame, QWidget* parent)
    : QWidget(parent),
      m_decoratorView(new CropDecoratorView(this)),
      m_knobsManager(new WebcamKnobsManager(
          knobSize, KnobsManagerOptions{.mode = KnobsManagerMode::rectangle,
                                        .knobsPositions = KnobsPositions::eightEdges,
                                        .updateCursorOnMouseEnter = false},
          this))
{
    // The geometry comes first because the starting selection below is centred in rect().
    setGeometry(frame);
    // The closures hold a QPointer, so a call that comes after this view has gone does nothing.
    m_decoratorView->setFrameDidChange([view = QPointer(this)](const QRectF& selection) {
        if (view)
            view->selectionDidChange(selection);
    });
    // The event's value is added to the selection as it stands now, so it counts as a step since
    // the last event, not as the whole way from the press.
    m_decoratorView->setDraggableEventClosure([view = QPointer(this)](const DraggableEvent& event) {
        if (view && event.kind == DraggableEvent::Kind::mouseDragged && view->m_twoPointsRect)
            view->setSelection(view->m_twoPointsRect->movedBy(event.value));
    });

    const QPointF middle = QRectF(rect()).center();
    // In a 400 x 300 view the middle is (200, 150), so the selection runs from (150, 100) to (250,
    // 200).
    const QPointF start(middle.x() - startSelectionSize.width() / 2, middle.y() - startSelectionSize.height() / 2);
    setSelection({start, start + QPointF(startSelectionSize.width(), startSelectionSize.height())});

    m_knobsManager->setWebcamView(m_decoratorView);
    m_knobsManager->addKnobs(this, resizeSides(m_knobsManager->options().knobsPositions), true);
    m_knobsManager->setDelegate(this);
}

QColor CropSelectedAreaView::veilColor()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.8f);
}

// The one place where the selection is written, so that the stored corners and the decorator's
// frame stay in step. The corners are stored first, because setting the frame may call back into
// this view.
void CropSelectedAreaView::setSelection(const TwoPointsRectangle& rectangle)
{
    m_twoPointsRect = rectangle;
    m_decoratorView->setFrame(rectangle.rect());
}

void CropSelectedAreaView::selectionDidChange(const QRectF& frame)
{
    // Both the old and the new hole have to be painted, so the whole view is asked to repaint.
    update();
    m_knobsManager->layoutKnobs();
    if (CropSelectedAreaViewDelegate* delegate = m_delegate.get())
        delegate->cropAreaDidChange(frame);
}

void CropSelectedAreaView::paintEvent(QPaintEvent* /*event*/)
{
    // Under the odd-even rule the selection is a hole in the veil.
    QPainterPath veil;
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(QRectF(rect()));
    // The hole is read from the decorator's frame, whose size is never negative even when a knob
    // was dragged past the opposite side.
    veil.addRect(m_decoratorView->frame());
    QPainter painter(this);
    painter.fillPath(veil, veilColor());
}

void CropSelectedAreaView::didBeginDraggingKnob(WebcamKnobsManager& /*manager*/, ResizeSide side, QPointF /*location*/)
{
    // Hands over the selection as it is at the press, before the first step of the drag changes
    // it.
    m_knobsAreaTransformer.begin(side, m_twoPointsRect);
}

void CropSelectedAreaView::didDragKnob(WebcamKnobsManager& /*manager*/, ResizeSide side, QRectF /*proposedFrame*/,
                                       QPointF delta)
{
    // The knobs reckon y upwards; the selection downwards.
    if (const auto rectangle = m_knobsAreaTransformer.transform(side, QPointF(delta.x(), -delta.y())))
        setSelection(*rectangle);
}

void CropSelectedAreaView::didEndDraggingKnob(WebcamKnobsManager& /*manager*/, ResizeSide /*side*/,
                                              QPointF /*location*/)
{
    // Ends the transformer's drag, so that the next one starts from the rectangle given to its own
    // begin.
    m_knobsAreaTransformer.reset();
}

} // namespace orvel
