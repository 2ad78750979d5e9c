/*
 * Draws an orange push button with a logo and a title, and handles the left mouse button itself
 * instead of leaving it to QAbstractButton. A left press only sets a flag; the release clears it
 * and calls click, which emits the usual signals. Painting fills the rounded background and then
 * asks for the focus ring, while the logo and label are child widgets that paint themselves
 * afterwards.
 */
#include "app/onboarding/SignInButton.h"

#include "app/controls/AppColors.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/buttons/KeyboardFocusRing.h"
#include "OrvelUI/views/OnScreenPicture.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace orvel {

namespace {

constexpr qreal cornerRadius = 10;
constexpr QSize logoSize(25, 25);

} // namespace

SignInButton::SignInButton(QWidget* parent)
    : QAbstractButton(parent),
      m_titleLabel(new QLabel(Strings::text(QStringLiteral("login_sign_in_with_quenta")), this)),
      m_focusRing(new KeyboardFocusRing(*this, cornerRadius))
{
    setObjectName(QStringLiteral("signInButton"));
    setCursor(Qt::PointingHandCursor);
    auto* logo = new OnScreenPicture(QIcon(QStringLiteral(":/onboarding/logo.svg")), logoSize, this);
    logo->setFixedSize(logoSize);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Open Sans"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(14);
    m_titleLabel->setFont(font);
    // White on the orange whatever the palette: inside a button a label
    // would take the palette's button text, black in a light one.
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(palette);
    m_titleLabel->setForegroundRole(QPalette::WindowText);

    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the logo and title centred as one group.
    stack->addStretch();
    stack->addWidget(logo);
    stack->addWidget(m_titleLabel);
    stack->addStretch();
}

void SignInButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::appOrangeColor(appearanceOf(*this)));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // A widget takes one active painter at a time, so this one ends before the ring paints.
    painter.end();
    m_focusRing->paint();
}

void SignInButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractButton::mousePressEvent(event);
    // The base class is not told of a left press, so isDown() stays false and isMouseDown() is
    // what tells a held button.
    m_isMouseDown = true;
}

void SignInButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A left release without a press recorded here is ignored.
    if (event->button() != Qt::LeftButton || !m_isMouseDown)
        return;
    // Cleared before click, so a slot that asks isMouseDown sees false, and nothing here touches
    // the button after its slots have run.
    m_isMouseDown = false;
    click();
}

} // namespace orvel
