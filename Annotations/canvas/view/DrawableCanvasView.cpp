/*
 * Shows a PainterCanvas in a widget and turns mouse input into subjects for the host. Render calls
 * go to the canvas, which reports the areas to repaint. A text being edited also gets a child
 * TextAnnotationView, stored under the text's id from beginTextEditing to endTextEditing. Its
 * typed strings leave through the returned publisher, and renderText brings the resulting frame
 * back to it. Presses on control buttons are kept apart from drawing, so the host sees no mouse
 * down, drag or up for them.
 */
#include "Annotations/canvas/view/DrawableCanvasView.h"

#include "Annotations/canvas/models/CursorHelper.h"
#include "Annotations/canvas/text/TextAnnotationView.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"
#include "Annotations/render/selection/TextDecorationId.h"
#include "Platform/dispatch/MainQueue.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace orvel {

DrawableCanvasView::DrawableCanvasView(QWidget* parent)
    : QWidget(parent), m_canvas(std::make_unique<PainterCanvas>(QSizeF(size())))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends moves only while a button is held, and m_mouseMoved would stay
    // silent.
    setMouseTracking(true);
    // Antialiased edges reach a pixel beyond a drawable's area.
    connect(m_canvas.get(), &PainterCanvas::needsDisplay, this, [this](const QRectF& area) {
        // An empty area is skipped because the widening would turn it into a real repaint. An area
        // from 10.5 to 20.5 is rounded out to 10 and 21, then widened to 8 and 23.
        if (!area.isEmpty())
            update(area.toAlignedRect().adjusted(-2, -2, 2, 2));
    });
    connect(m_canvas.get(), &PainterCanvas::legibilityButtonPressed, this,
            [this](const QString& id) { m_legibilityButtonPressed.send(id); });
    connect(m_canvas.get(), &PainterCanvas::emojiButtonPressed, this,
            [this](const QString& id) { m_emojiButtonPressed.send(id); });
    // showEmojiPicker only passes the id to the canvas; the picker itself opens when the canvas
    // emits this signal.
    connect(m_canvas.get(), &PainterCanvas::emojiPickerRequested, this, &DrawableCanvasView::openEmojiPicker);
}

DrawableCanvasView::~DrawableCanvasView()
{
    // The grid reports its closing to subjects that are about to go.
    delete m_emojiPicker;
}

void DrawableCanvasView::setUserInteractionEnabled(bool enabled)
{
    assertMainThread("DrawableCanvasView::setUserInteractionEnabled");
    m_isUserInteractionEnabled = enabled;
    // The attribute covers child widgets too, so open text editors stop taking the mouse along
    // with the canvas.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // Forgets a half-finished press, so a release after interaction returns cannot trigger the old
    // button.
    if (!enabled)
        m_pressedButton.clear();
}

std::vector<CanvasDrawable> DrawableCanvasView::allDrawables() const
{
    return m_canvas->allDrawables();
}

std::optional<CanvasDrawable> DrawableCanvasView::drawable(const QString& id) const
{
    // Each lookup builds the whole list and scans it; to find many ids, fetch allDrawables once.
    for (const CanvasDrawable& drawable : allDrawables()) {
        if (drawable.id == id)
            return drawable;
    }
    return std::nullopt;
}

TextAnnotationView* DrawableCanvasView::textEditor(const QString& id) const
{
    // Null when the text is not being edited.
    return m_textEditors.value(id);
}

void DrawableCanvasView::renderShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                                     const LayerUISettings& style, qreal zPosition)
{
    m_canvas->renderShape(id, rectType, path, style, zPosition);
}

void DrawableCanvasView::renderNumber(const NumberShape& number, qreal fontSize)
{
    m_canvas->renderNumber(number, fontSize);
}

void DrawableCanvasView::renderText(const Text& text, std::optional<TextRenderingType> renderingType)
{
    assertMainThread("DrawableCanvasView::renderText");
    Text shown = text;
    shown.setColor(text.color());
    m_canvas->renderText(shown, renderingType);
    TextAnnotationView* editor = textEditor(text.id);
    // Read after the canvas has rendered, so the editor gets the new frame and wrap width. The
    // cast gives null when the id belongs to another kind of drawable.
    const auto* layer = dynamic_cast<const TextAnnotationLayer*>(m_canvas->drawable(text.id));
    if (!editor || !layer)
        return;
    // While typing, the string is already in the editor: only the frame
    // follows the model, and a scaled text's font.
    switch (renderingType.value_or(TextRenderingType::newModel)) {
    case TextRenderingType::newModel:
        editor->configure(*layer);
        break;
    case TextRenderingType::scale:
        editor->setFrame(*layer);
        editor->applyAttributes(layer->attributes());
        break;
    case TextRenderingType::resize:
    case TextRenderingType::textEditingUpdate:
        editor->setFrame(*layer);
        break;
    }
}

std::optional<Publisher<QString>> DrawableCanvasView::beginTextEditing(const QString& id)
{
    assertMainThread("DrawableCanvasView::beginTextEditing");
    const auto* layer = dynamic_cast<const TextAnnotationLayer*>(m_canvas->drawable(id));
    // The text must already be rendered on the canvas, as the editor takes its string, frame and
    // font from the layer.
    if (!layer)
        return std::nullopt;
    TextAnnotationView* editor = textEditor(id);
    // An editor that is already open is reused, so its signals are not connected twice.
    if (!editor) {
        editor = new TextAnnotationView(this);
        editor->configure(*layer);
        connect(editor->textView(), &TextView::endEditingRequested, this,
                [this, id] { m_textEditingEndRequested.send(id); });
        connect(editor->textView(), &TextView::undoRequested, this,
                [this] { m_historyStepRequested.send(HistoryStep::undo); });
        // The text view keeps no undo stack of its own, so both history keys are passed on to the
        // host.
        connect(editor->textView(), &TextView::redoRequested, this,
                [this] { m_historyStepRequested.send(HistoryStep::redo); });
        m_textEditors.insert(id, editor);
        editor->show();
    }
    editor->setEditing(true);
    editor->raise();
    editor->textView()->setFocus(Qt::OtherFocusReason);
    m_textViewEditing.send(true);
    // The publisher belongs to this editor. After endTextEditing the next begin makes a new
    // editor, and the caller has to subscribe again.
    return editor->textDidChangedSubject().publisher();
}

void DrawableCanvasView::endTextEditing(const QString& id)
{
    assertMainThread("DrawableCanvasView::endTextEditing");
    // Taken out of the map first, so that whoever reacts to the signal below no longer finds an
    // editor for this id. An id without an editor sends no signal.
    TextAnnotationView* editor = m_textEditors.take(id);
    if (!editor)
        return;
    editor->setEditing(false);
    editor->hide();
    // Deletion waits for the event loop because the end may be requested by Escape, while the
    // editor's own key handler is still running.
    editor->deleteLater();
    m_textViewEditing.send(false);
}

void DrawableCanvasView::removeDrawable(const QString& id)
{
    if (m_textEditors.contains(id))
        endTextEditing(id);
    m_canvas->removeDrawable(id);
}

void DrawableCanvasView::removeAllDrawables()
{
    // keys() returns a separate list, so endTextEditing may remove entries during the loop.
    for (const QString& id : m_textEditors.keys())
        endTextEditing(id);
    m_canvas->removeAllDrawables();
}

void DrawableCanvasView::renderSelectionDrawables(const std::vector<Selection>& selections)
{
    m_canvas->renderSelectionDrawables(selections);
}

void DrawableCanvasView::removeSelectionDrawables(const std::vector<Selection>& selections)
{
    m_canvas->removeSelectionDrawables(selections);
}

void DrawableCanvasView::setCursor(CanvasCursor cursor)
{
    m_canvas->setCursor(cursor);
    // Qualified because this class's setCursor hides the one of QWidget.
    QWidget::setCursor(cursorShape(cursor));
}

void DrawableCanvasView::showEmojiPicker(const QString& id)
{
    m_canvas->showEmojiPicker(id);
}

void DrawableCanvasView::openEmojiPicker(const QString& id)
{
    if (m_emojiPicker)
        m_emojiPicker->close();
    auto* picker = new EmojiPicker(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    m_emojiPicker = picker;
    connect(picker, &EmojiPicker::emojiChosen, this, [this, id](const QString& emoji) {
        // The editor is looked up when the emoji is chosen, since the edit may have ended by then;
        // the emoji is then dropped. An inserted emoji replaces the selection and is reported like
        // typing.
        if (TextAnnotationView* editor = textEditor(id))
            editor->textView()->insertPlainText(emoji);
    });
    connect(picker, &EmojiPicker::closed, this, [this, id, picker] {
        // A picker that reports its closing after another has replaced it must not send false
        // while the new one is open. The captured pointer is only compared, never dereferenced.
        if (m_emojiPicker == picker)
            m_emojiPickerIsPresented.send(false);
        if (TextAnnotationView* editor = textEditor(id))
            editor->textView()->setFocus(Qt::PopupFocusReason);
    });

    // Under the text's emoji button, or under the text when it has none.
    const auto* anchor =
        dynamic_cast<const Layer*>(m_canvas->selectionDrawable(textDecorationId(id, TextDecoration::emojiControl)));
    const auto* layer = dynamic_cast<const Layer*>(m_canvas->drawable(id));
    const QRectF below = anchor ? anchor->frame() : layer ? layer->frame() : QRectF();
    m_emojiPickerIsPresented.send(true);
    // A button whose frame has its bottom left corner at (40, 90) puts the picker at (40, 94) in
    // this view. With neither button nor text it opens at (0, 4).
    picker->move(mapToGlobal(below.bottomLeft().toPoint() + QPoint(0, 4)));
    picker->show();
}

void DrawableCanvasView::updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove)
{
    m_canvas->updateDashAnimation(id, animation, remove);
}

void DrawableCanvasView::updateObfuscation(const ObfuscationFill& fill)
{
    m_canvas->updateObfuscation(fill);
}

QRectF DrawableCanvasView::bounds() const
{
    return QRectF(rect());
}

void DrawableCanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Open text editors are child widgets, which Qt paints after this, so their insertion point
    // and selection lie over the canvas.
    m_canvas->paint(painter);
}

void DrawableCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The canvas takes the new size before listeners hear of it, so what they render in response
    // meets the right size.
    m_canvas->setSize(size());
    m_viewLayoutUpdated.send(QSizeF(size()));
}

void DrawableCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (!m_isUserInteractionEnabled)
        return;
    // Only the primary button draws; the others are left to the host (the
    // secondary one opens its context menu).
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    // A press on a control button belongs to the button alone.
    if (const ControlButton* button = m_canvas->buttonAt(point)) {
        // Keeps the id rather than the pointer, so the release does not depend on the same button
        // object. An empty id means that no button is held.
        m_pressedButton = button->id();
        return;
    }
    m_mouseDown.send(point);
}

void DrawableCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    // The press on a button sent no mouse down, so the moves that follow it are held back as well.
    if (!m_isUserInteractionEnabled || !m_pressedButton.isEmpty())
        return;
    // A drag needs the left button, whatever else is held. Hovering counts only with no button
    // down and in the active window, so a move with just the right button held sends nothing.
    if (event->buttons().testFlag(Qt::LeftButton))
        m_mouseDragged.send(event->position());
    else if (event->buttons() == Qt::NoButton && isActiveWindow())
        m_mouseMoved.send(event->position());
}

void DrawableCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_isUserInteractionEnabled)
        return;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    if (!m_pressedButton.isEmpty()) {
        // Released over the button it began on: pressed.
        const ControlButton* button = m_canvas->buttonAt(point);
        // The exchange empties the held id before press() runs, so code reached from the press
        // finds no button held.
        if (button && button->id() == std::exchange(m_pressedButton, QString()))
            button->press();
        // Covers a release away from any button, where the exchange above is not reached.
        m_pressedButton.clear();
        return;
    }
    m_mouseUp.send(point);
}

} // namespace orvel
