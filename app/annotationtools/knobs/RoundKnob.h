#pragma once

#include "app/annotationtools/knobs/ResizeSide.h"
#include "app/controls/Draggable.h"

#include <QCursor>
#include <QWidget>

#include <optional>

namespace orvel {

// Which resize cursor a knob shows: the diagonal from the top left down to
// the bottom right, or from the bottom left up to the top right.
enum class RoundKnobCursorType { topToBottom, bottomToTop };

// A small white disc with a black ring that reports the drags made on it (see
// Draggable).
class RoundKnob final : public QWidget, public Draggable {
    Q_OBJECT

public:
    RoundKnob(ResizeSide resizeSide, const QRect& frame, QWidget* parent = nullptr);

    ResizeSide resizeSide() const { return m_resizeSide; }

    // None: the knob leaves the cursor alone.
    std::optional<RoundKnobCursorType> roundKnobCursorType() const { return m_cursorType; }
    void setRoundKnobCursorType(std::optional<RoundKnobCursorType> type) { m_cursorType = type; }

    // The cursor shown over a knob of the type: the picture "resize_view" or
    // "resize_view_inversed" with its hot spot at (9, 9).
    static QCursor resizeCursor(RoundKnobCursorType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const ResizeSide m_resizeSide;
    std::optional<RoundKnobCursorType> m_cursorType;
};

} // namespace orvel
