#pragma once

#include "Annotations/canvas/history/SharedHistory.h"
#include "Annotations/canvas/view/EmojiPicker.h"
#include "Annotations/render/canvas/PainterCanvas.h"
#include "Annotations/render/renderer/RendererCanvas.h"
#include "Platform/reactive/Cancellable.h"
#include "Platform/reactive/Subject.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvel {

class TextAnnotationView;

// The annotation canvas hosts lay over an image: a transparent widget that
// paints the canvas's drawables and reports the mouse as points in its own
// coordinates (origin top left, y downwards). It decides nothing about what
// a press means; whoever subscribes does. While a text is typed, an editor
// lies over that text, the one thing drawn outside the canvas's stacking.
// Main thread only.
class DrawableCanvasView : public QWidget, public RendererCanvas {
    Q_OBJECT

public:
    explicit DrawableCanvasView(QWidget* parent = nullptr);
    ~DrawableCanvasView() override;

    // The size after every layout.
    const PassthroughSubject<QSizeF>& viewLayoutUpdated() const { return m_viewLayoutUpdated; }
    const PassthroughSubject<QPointF>& mouseDownSubject() const { return m_mouseDown; }
    const PassthroughSubject<QPointF>& mouseDraggedSubject() const { return m_mouseDragged; }
    const PassthroughSubject<QPointF>& mouseUpSubject() const { return m_mouseUp; }
    // Only while the canvas's window is active.
    const PassthroughSubject<QPointF>& mouseMovedSubject() const { return m_mouseMoved; }
    // The id of the pressed control button of a selected text.
    const PassthroughSubject<QString>& legibilityButtonPressedSubject() const { return m_legibilityButtonPressed; }
    const PassthroughSubject<QString>& emojiButtonPressedSubject() const { return m_emojiButtonPressed; }
    // True while the emoji grid is open.
    const CurrentValueSubject<bool>& emojiPickerisPresented() const { return m_emojiPickerIsPresented; }
    // True when a text starts being typed, false when that ends.
    const PassthroughSubject<bool>& textViewEditingSubject() const { return m_textViewEditing; }
    Publisher<bool> textViewEditingPublisher() const { return m_textViewEditing.publisher(); }
    // The id of the text whose typist asked to stop (Escape).
    const PassthroughSubject<QString>& textEditingEndRequestedSubject() const { return m_textEditingEndRequested; }
    // Undo or redo typed into a text: a step of the canvas's history.
    const PassthroughSubject<HistoryStep>& historyStepRequestedSubject() const { return m_historyStepRequested; }
    // Subscriptions that live as long as the canvas.
    CancellableSet& commonCancellables() { return m_commonCancellables; }

    // Off: clicks fall through to what lies below and no point is published;
    // drawing goes on.
    bool isUserInteractionEnabled() const { return m_isUserInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    // The drawables of the models in the canvas's order, and the first with
    // an id.
    std::vector<CanvasDrawable> allDrawables() const;
    std::optional<CanvasDrawable> drawable(const QString& id) const;
    const PainterCanvas& painterCanvas() const { return *m_canvas; }
    // The layer tree, for painting the canvas elsewhere (into an output image).
    PainterCanvas& painterCanvas() { return *m_canvas; }
    // The editor over the text with the id while it is typed.
    TextAnnotationView* textEditor(const QString& id) const;
    // The emoji grid while it is open.
    EmojiPicker* emojiPicker() const { return m_emojiPicker; }

    void renderShape(const QString& id, RectModelType rectType, const QPainterPath& path, const LayerUISettings& style,
                     qreal zPosition) override;
    void renderNumber(const NumberShape& number, qreal fontSize) override;
    // A text without a colour of its own shows the annotations' default one.
    void renderText(const Text& text, std::optional<TextRenderingType> renderingType) override;
    std::optional<Publisher<QString>> beginTextEditing(const QString& id) override;
    void endTextEditing(const QString& id) override;
    void removeDrawable(const QString& id) override;
    void removeAllDrawables() override;
    void renderSelectionDrawables(const std::vector<Selection>& selections) override;
    void removeSelectionDrawables(const std::vector<Selection>& selections) override;
    using QWidget::setCursor;
    void setCursor(CanvasCursor cursor) override;
    // Opens the emoji grid for the text with the id; what is picked goes into
    // the text while it is typed.
    void showEmojiPicker(const QString& id) override;
    void updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove) override;
    void updateObfuscation(const ObfuscationFill& fill) override;
    QRectF bounds() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openEmojiPicker(const QString& id);

    std::unique_ptr<PainterCanvas> m_canvas;
    PassthroughSubject<QSizeF> m_viewLayoutUpdated;
    PassthroughSubject<QPointF> m_mouseDown;
    PassthroughSubject<QPointF> m_mouseDragged;
    PassthroughSubject<QPointF> m_mouseUp;
    PassthroughSubject<QPointF> m_mouseMoved;
    PassthroughSubject<QString> m_legibilityButtonPressed;
    PassthroughSubject<QString> m_emojiButtonPressed;
    CurrentValueSubject<bool> m_emojiPickerIsPresented{false};
    PassthroughSubject<bool> m_textViewEditing;
    PassthroughSubject<QString> m_textEditingEndRequested;
    PassthroughSubject<HistoryStep> m_historyStepRequested;
    bool m_isUserInteractionEnabled = true;
    // The control button a press began on; its release presses it.
    QString m_pressedButton;
    QHash<QString, TextAnnotationView*> m_textEditors;
    QPointer<EmojiPicker> m_emojiPicker;
    CancellableSet m_commonCancellables;
};

} // namespace orvel
