/*
 * Places a wrapped button and its drop-down arrow side by side and keeps them centred as sizes
 * change. Resizes and layout requests both end in layoutPair, which takes the button's size from
 * buttonSize, as sizeHint does. A press on the arrow goes to the delegate together with this view,
 * so the receiver knows which pair it came from.
 */
#include "app/controls/ButtonViewWithDropdown.h"

#include "OrvelUI/hover/DropdownButton.h"
#include "OrvelUI/images/PictureFiles.h"
#include "Platform/dispatch/MainQueue.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPixmap>

namespace orvel {

namespace {

QPixmap dropdownImage()
{
    return QPixmap::fromImage(PictureFiles::read(QStringLiteral(":/images/dropdown_icon_small.png")));
}

} // namespace

ButtonViewWithDropdown::ButtonViewWithDropdown(QAbstractButton* button, bool isHorizontalLayout,
                                               std::optional<int> buttonFixedWidth,
                                               std::optional<int> buttonFixedHeight, QWidget* parent)
    : QWidget(parent)
    , m_button(button)
    , m_isHorizontalLayout(isHorizontalLayout)
    , m_dropdownButton(new DropdownButton(dropdownImage(), this))
{
    assertMainThread("ButtonViewWithDropdown");
    Q_ASSERT_X(!m_dropdownButton->image().isNull(), "ButtonViewWithDropdown", "the drop-down image is missing");
    // Makes the view the button's owner, so the button is deleted with it.
    m_button->setParent(this);
    if (buttonFixedWidth)
        m_button->setFixedWidth(*buttonFixedWidth);
    if (buttonFixedHeight)
        m_button->setFixedHeight(*buttonFixedHeight);
    connect(m_dropdownButton, &DropdownButton::clicked, this, &ButtonViewWithDropdown::didPressDropdown);
    layoutPair();
}

// The wrapped button keeps its natural size unless a fixed one was given.
QSize ButtonViewWithDropdown::buttonSize() const
{
    QSize size = m_button->sizeHint();
    // Equal minimum and maximum are how setFixedWidth leaves the button, so no separate flag is
    // needed.
    if (m_button->minimumWidth() == m_button->maximumWidth())
        size.setWidth(m_button->minimumWidth());
    if (m_button->minimumHeight() == m_button->maximumHeight())
        size.setHeight(m_button->minimumHeight());
    return size;
}

QSize ButtonViewWithDropdown::sizeHint() const
{
    const QSize button = buttonSize();
    // The offset counts twice because centring splits spare width between both sides. A 40 wide
    // button asks for 60; layoutPair then puts it at 3 + 3 = 6, and the 54 wide pair ends exactly
    // at the right edge.
    return QSize(button.width() + spacing + arrowWidth + 2 * centreOffset, button.height());
}

void ButtonViewWithDropdown::layoutPair()
{
    const QSize button = buttonSize();
    const int pairWidth = button.width() + spacing + arrowWidth;
    const int left = qRound((width() - pairWidth) / 2.0) + centreOffset;
    const int top = qRound((height() - button.height()) / 2.0);
    m_button->setGeometry(left, top, button.width(), button.height());
    m_dropdownButton->setGeometry(left + button.width() + spacing, top, arrowWidth, button.height());
}

bool ButtonViewWithDropdown::event(QEvent* event)
{
    // The wrapped button's natural size changed.
    if (event->type() == QEvent::LayoutRequest) {
        layoutPair();
        // Tells the parent's layout that sizeHint may have changed.
        updateGeometry();
    }
    return QWidget::event(event);
}

void ButtonViewWithDropdown::resizeEvent(QResizeEvent*)
{
    layoutPair();
}

void ButtonViewWithDropdown::changeEvent(QEvent* event)
{
    // Qt also sends this when a parent is enabled or disabled, and isEnabled covers that case.
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

void ButtonViewWithDropdown::didPressDropdown()
{
    // Without a live delegate the press is ignored.
    if (ButtonViewWithDropdownDelegate* delegate = m_delegate.get())
        delegate->dropdownPressed(this, m_dropdownButton);
}

} // namespace orvel
