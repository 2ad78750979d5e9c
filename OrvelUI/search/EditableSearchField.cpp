#include "OrvelUI/search/EditableSearchField.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

constexpr int iconSide = 16;

// A magnifier in the given colour: a ring and a handle to the lower right.
QIcon magnifierIcon(const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(iconSide, iconSide) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(2.5, 2.5, 8.5, 8.5));
    painter.drawLine(QPointF(10.0, 10.0), QPointF(13.5, 13.5));
    painter.end();
    QIcon icon(pixmap);
    // It carries the field's text colour already: nothing must recolour it.
    icon.setIsMask(true);
    return icon;
}

} // namespace

EditableSearchField::EditableSearchField(QWidget* parent)
    : QLineEdit(parent)
    , m_searchAction(addAction(QIcon(), QLineEdit::LeadingPosition))
{
    setClearButtonEnabled(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    updateSearchIcon();
    placeText();
}

void EditableSearchField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        updateSearchIcon();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        placeText();
        break;
    default:
        break;
    }
}

void EditableSearchField::placeText()
{
    // The style decides where the text would sit; the margins move it from
    // there to textTop, and keep the same room below it.
    QMargins margins = textMargins();
    margins.setTop(0);
    margins.setBottom(0);
    setTextMargins(margins);
    const int shift = textTop - cursorRect().top();
    margins.setTop(shift);
    margins.setBottom(shift);
    setTextMargins(margins);
}

void EditableSearchField::updateSearchIcon()
{
    m_searchAction->setIcon(magnifierIcon(palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
}

} // namespace orvel
