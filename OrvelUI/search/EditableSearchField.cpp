#include "OrvelUI/search/EditableSearchField.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <functional>

namespace orvel {

namespace {

constexpr int iconSide = 16;

// An icon of the field's size drawn with antialiasing. It carries the
// field's colours already: nothing must recolour it.
QIcon drawnIcon(qreal devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(QSize(iconSide, iconSide) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    QIcon icon(pixmap);
    icon.setIsMask(true);
    return icon;
}

// A magnifier in the given colour: a ring and a handle to the lower right.
QIcon magnifierIcon(const QColor& color, qreal devicePixelRatio)
{
    return drawnIcon(devicePixelRatio, [&color](QPainter& painter) {
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(2.5, 2.5, 8.5, 8.5));
        painter.drawLine(QPointF(10.0, 10.0), QPointF(13.5, 13.5));
    });
}

// A disc in the given colour with a cross cut out of it. Drawn rather than
// the style's clear button, whose icon is looked up in the desktop's icon
// themes: a search through their folders that costs tens of milliseconds
// the first time, as the window holding the field first opens.
QIcon clearIcon(const QColor& color, qreal devicePixelRatio)
{
    return drawnIcon(devicePixelRatio, [&color](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(Qt::transparent, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

} // namespace

EditableSearchField::EditableSearchField(QWidget* parent)
    : QLineEdit(parent)
    , m_searchAction(addAction(QIcon(), QLineEdit::LeadingPosition))
    , m_clearAction(addAction(QIcon(), QLineEdit::TrailingPosition))
{
    m_clearAction->setObjectName(QStringLiteral("clearAction"));
    m_clearAction->setVisible(false);
    // As a line edit's own clear button: shown while there is text, and a
    // press is an edit that empties the field.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_clearAction->setVisible(!text.isEmpty()); });
    connect(m_clearAction, &QAction::triggered, this, [this] {
        clear();
        emit textEdited(QString());
    });
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    updateIcons();
    placeText();
}

void EditableSearchField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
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

void EditableSearchField::updateIcons()
{
    const QColor color = palette().color(QPalette::PlaceholderText);
    m_searchAction->setIcon(magnifierIcon(color, devicePixelRatioF()));
    m_clearAction->setIcon(clearIcon(color, devicePixelRatioF()));
}

} // namespace orvel
