/*
 * Holds a TextView over a painted text and copies that text's geometry, wrapping and font from its
 * layer. A flag raised during setText separates strings set by code from typing, so only typing
 * reaches the subject. The child fills this widget and follows each resize.
 */
#include "Annotations/canvas/text/TextAnnotationView.h"

#include "Annotations/model/ModelColor.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"

#include <QScopedValueRollback>

namespace orvel {

TextAnnotationView::TextAnnotationView(QWidget* parent) : QWidget(parent), m_textView(new TextView(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            m_textDidChanged.send(text());
    });
}

QString TextAnnotationView::text() const
{
    return m_textView->toPlainText();
}

void TextAnnotationView::setText(const QString& text)
{
    // setPlainText emits textChanged before it returns, so the flag must be up around it. It also
    // puts the cursor at 0, which moveInsertionPointToEnd takes to mean the end of the text.
    const QScopedValueRollback setting(m_settingText, true);
    m_textView->setPlainText(text);
    m_textView->moveInsertionPointToEnd();
}

void TextAnnotationView::configure(const TextAnnotationLayer& text)
{
    setId(text.id());
    setFrame(text);
    if (this->text() != text.text())
        setText(text.text());
    applyAttributes(text.attributes());
}

void TextAnnotationView::setFrame(const TextAnnotationLayer& text)
{
    // Rounds outwards: a frame from 10.4 to 20.6 gets the edges 10 and 21. The wrap width comes
    // from the layer, not from this widened rectangle.
    setGeometry(text.frame().toAlignedRect());
    m_textView->setLineWidth(text.lineWidth());
}

void TextAnnotationView::applyAttributes(const TextAttributes& attributes)
{
    m_textView->applyAttributes(attributes,
                                attributes.foregroundColor.value_or(toQColor(ModelColor::defaultColor())));
}

void TextAnnotationView::setEditing(bool editing)
{
    m_textView->setEditable(editing);
    setAttribute(Qt::WA_TransparentForMouseEvents, !editing);
}

void TextAnnotationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_textView->setGeometry(rect());
}

} // namespace orvel
