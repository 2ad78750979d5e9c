#pragma once

#include "Annotations/model/TextAttributes.h"

#include <QColor>
#include <QSizeF>
#include <QTextEdit>

#include <optional>

namespace orvel {

// The typing surface of a text annotation: plain text without frame or
// margins, on a transparent ground, laid out and wrapped as the canvas paints
// the text. Its own glyphs stay invisible, because the canvas keeps painting the
// text in its full style underneath; what it shows is the insertion point,
// `cursorWidth` points wide in the text's colour (steady, while it has the
// focus), and the selected range. While editable it keeps every key typed
// into it from the shortcuts, and from the windows around it all but the
// commands (Ctrl and a key) it has no use for, so that Ctrl+W still closes
// the window; Escape asks for the edit to end. Undo and redo are the canvas's: the
// typing of an edit is one step of its history, which the view asks for.
class TextView : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int cursorWidth = 2;

    explicit TextView(QWidget* parent = nullptr);

    // The font of the attributes, at the size in canvas points, for the
    // whole text and what is typed next; the insertion point takes the
    // foreground colour.
    void applyAttributes(const TextAttributes& attributes, const QColor& insertionPointColor);

    // Wraps lines at the width, in canvas points, or not at all.
    void setLineWidth(std::optional<qreal> lineWidth);

    // Editable and selectable, or neither; ending puts the insertion point at
    // the end of the selection, or of the text when it sat at the start.
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }
    void moveInsertionPointToEnd();

    // The width and height the laid-out text takes.
    QSizeF textSize() const;

signals:
    // Escape was typed while editable.
    void endEditingRequested();
    // Undo (Ctrl+Z) or redo (Ctrl+Y, Ctrl+Shift+Z) was typed while editable.
    void undoRequested();
    void redoRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The insertion point shows only with the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor m_insertionPointColor = Qt::black;
};

} // namespace orvel
