#include "OrvelUI/search/EditableSearchField.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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
    if (event->type() == QEvent::PaletteChange)
        updateSearchIcon();
    else if (event->type() == QEvent::StyleChange)
        placeText();
}

void EditableSearchField::placeText()
{
    // A top-aligned line edit starts its text line one pixel (its inner
    // margin) below the top of the contents rectangle its style gives it,
    // plus the top text margin; that margin moves the line to textTop, and
    // the same room is kept below it.
    constexpr int lineEditInnerMargin = 1;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int contentsTop = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).top();
    const int shift = textTop - contentsTop - lineEditInnerMargin;
    QMargins margins = textMargins();
    margins.setTop(shift);
    margins.setBottom(shift);
    setTextMargins(margins);
}

void EditableSearchField::updateSearchIcon()
{
    m_searchAction->setIcon(magnifierIcon(palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
}

} // namespace orvel
