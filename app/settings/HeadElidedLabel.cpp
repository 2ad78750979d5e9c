/*
 * Keeps the full text apart from the shortened text that QLabel draws, and shortens it afresh
 * whenever the text or the width changes. A second path keeps the text grey as palettes change.
 */
#include "app/settings/HeadElidedLabel.h"

#include "OrvelUI/appearance/Appearance.h"

#include <QEvent>
#include <QFontMetrics>

namespace orvel {

HeadElidedLabel::HeadElidedLabel(QWidget* parent) : QLabel(parent)
{
    // The layout ignores the text's width, so a long path cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tint();
}

void HeadElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
}

QSize HeadElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void HeadElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void HeadElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        tint();
}

// A placeholder's colour would do on a light window only: a desktop's dark
// palette often leaves it dark.
void HeadElidedLabel::tint()
{
    const QColor grey = systemGrayColor(palette());
    // Setting the palette sends another palette change, which leads back here; this check ends the
    // loop.
    if (palette().color(QPalette::WindowText) == grey)
        return;
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, grey);
    setPalette(tinted);
}

void HeadElidedLabel::elide()
{
    // Always cut from the full text, so a wider label gets its start back.
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideLeft, contentsRect().width()));
}

} // namespace orvel
