#include "Annotations/canvas/text/TextView.h"

#include "Annotations/model/CanvasFont.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

namespace orvel {

namespace {

// Lays every character out in an invisible colour, typed or set, without
// touching the document's own formats. Each line keeps its shaped glyphs
// once laid out: placing the insertion point after a key would shape the
// line again, which is slow for colour emoji.
class InvisibleGlyphs final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        if (QTextLayout* layout = currentBlock().layout())
            layout->setCacheEnabled(true);
        QTextCharFormat invisible;
        invisible.setForeground(Qt::transparent);
        setFormat(0, int(text.size()), invisible);
    }
};

// The redo key of the canvas's hosts, whichever keys the desktop counts as redo.
bool isCtrlY(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Y
        && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// A key held with Ctrl: a command, where an unmodified or shifted key types.
bool isCommand(const QKeyEvent& event)
{
    return event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

TextView::TextView(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    // Where the canvas's layout wraps a line.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt inverts what lies under its own insertion point, which on a
    // transparent ground shows neither the text's colour nor a steady
    // shape; this view draws its own.
    setCursorWidth(0);
    // The canvas's history takes back an edit's typing as one step.
    setUndoRedoEnabled(false);
    connect(this, &QTextEdit::cursorPositionChanged, viewport(), qOverload<>(&QWidget::update));
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    new InvisibleGlyphs(document());
    setEditable(false);
}

void TextView::applyAttributes(const TextAttributes& attributes, const QColor& insertionPointColor)
{
    const QFont font = canvasFont(attributes.font, attributes.font.pointSizeF());
    document()->setDefaultFont(font);
    setFont(font);

    // A selection tints the ground and leaves the painted glyphs to show through.
    m_insertionPointColor = insertionPointColor;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    QColor selection = insertionPointColor;
    selection.setAlphaF(0.3F);
    colors.setColor(QPalette::Highlight, selection);
    colors.setColor(QPalette::HighlightedText, Qt::transparent);
    setPalette(colors);
    viewport()->update();
}

void TextView::setLineWidth(std::optional<qreal> lineWidth)
{
    if (!lineWidth) {
        setLineWrapMode(QTextEdit::NoWrap);
        return;
    }
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Each new width lays the whole text out again, which is slow for emoji.
    const int width = qMax(1, qFloor(*lineWidth));
    if (width != lineWrapColumnOrWidth())
        setLineWrapColumnOrWidth(width);
}

void TextView::setEditable(bool editable)
{
    setReadOnly(!editable);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    if (!editable)
        moveInsertionPointToEnd();
    viewport()->update();
}

void TextView::moveInsertionPointToEnd()
{
    QTextCursor cursor = textCursor();
    int end = cursor.selectionEnd();
    if (end == 0)
        end = int(toPlainText().size());
    cursor.setPosition(end);
    setTextCursor(cursor);
}

bool TextView::event(QEvent* event)
{
    // A key that is someone's shortcut comes here as a key press instead.
    if (event->type() == QEvent::ShortcutOverride && isEditable()) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (!isEditable()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape)
        emit endEditingRequested();
    else if (event->matches(QKeySequence::Undo))
        emit undoRequested();
    else if (event->matches(QKeySequence::Redo) || isCtrlY(*event))
        emit redoRequested();
    else
        QTextEdit::keyPressEvent(event);
    // A command the text has no use for (Ctrl+W) goes on to the window's key
    // table; every other key ends here, typed or not.
    if (!event->isAccepted() && isCommand(*event))
        return;
    event->accept();
}

void TextView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!isEditable() || !hasFocus())
        return;
    const QRect line = cursorRect();
    QPainter painter(viewport());
    painter.fillRect(QRect(line.left(), line.top(), cursorWidth, line.height()), m_insertionPointColor);
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

QSizeF TextView::textSize() const
{
    return {document()->idealWidth(), document()->documentLayout()->documentSize().height()};
}

} // namespace orvel
