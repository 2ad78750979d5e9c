/*
 * Shows three mode buttons on a painted plate and keeps at most one of them highlighted. Each
 * button carries its mode in a property, which tintButton() reads to render the right picture in a
 * new colour. A click goes to buttonPressed(), while select() changes the highlight and the
 * remembered mode together.
 */
#include "app/capture/toolbars/ModeSelectionView.h"

#include "app/capture/toolbars/ToolbarImages.h"
#include "app/controls/AppColors.h"

#include "OrvelUI/controls/StackView.h"
#include "OrvelUI/layout/ViewLayout.h"

#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

// Holds the colour last given to a button's picture, since the icon itself cannot be asked for it;
// buttonTint() reads it.
const char* const tintProperty = "modeTint";

// The GIF case leaves the switch for the final return, so a value outside the enum also gets the
// GIF picture.
QString imageName(CaptureModeType mode)
{
    switch (mode) {
    case CaptureModeType::screenshot:
        return QStringLiteral("icon_screenshot");
    case CaptureModeType::screencast:
        return QStringLiteral("icon_screencast");
    case CaptureModeType::gif:
        break;
    }
    return QStringLiteral("icon_gif");
}

} // namespace

ModeSelectionView::ModeSelectionView(bool isHorizontalLayout, QWidget* parent)
    : AnyModeSelectionView(parent)
    , m_horizontal(isHorizontalLayout)
{
    // button() indexes this list with int(mode), so the order here has to follow the enum's
    // values.
    m_allButtons = {makeButton(CaptureModeType::screenshot), makeButton(CaptureModeType::screencast),
                    makeButton(CaptureModeType::gif)};
    auto* stack = new StackView(isHorizontalLayout ? Qt::Horizontal : Qt::Vertical, isHorizontalLayout ? 15 : 11,
                                {m_allButtons.begin(), m_allButtons.end()}, this);
    centerInSuperview(*stack);
}

QPushButton* ModeSelectionView::makeButton(CaptureModeType mode)
{
    auto* button = new QPushButton(this);
    // The picture is 4 smaller than its button: 24 in a row, 16 in a column.
    const int side = m_horizontal ? 28 : 20;
    button->setFixedSize(side, side);
    button->setIconSize(QSize(side - 4, side - 4));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    button->setIcon(ToolbarImages::icon(imageName(mode), button->iconSize()));
    button->setProperty(tagProperty, int(mode));
    connect(button, &QPushButton::clicked, this, [this, button] { buttonPressed(button); });
    return button;
}

void ModeSelectionView::select(CaptureModeType mode)
{
    // The remembered mode is empty at first, so the first selection always gets past this check
    // and tints the buttons.
    if (m_selectedMode == mode)
        return;
    // Greying all buttons first removes the old highlight without having to know which button had
    // it.
    resetButtonTints();
    tintButton(*button(mode), selectedTint());
    m_selectedMode = mode;
}

void ModeSelectionView::resetButtonTints()
{
    for (QPushButton* each : std::as_const(m_allButtons))
        tintButton(*each, normalTint());
}

void ModeSelectionView::tintButton(QPushButton& button, const QColor& color)
{
    // Relies on makeButton() having set the tag; a missing property would read as 0.
    const auto mode = CaptureModeType(button.property(tagProperty).toInt());
    button.setIcon(ToolbarImages::icon(imageName(mode), button.iconSize(), color));
    button.setProperty(tintProperty, color);
}

std::optional<QColor> ModeSelectionView::buttonTint(CaptureModeType mode) const
{
    const QVariant tint = button(mode)->property(tintProperty);
    if (!tint.isValid())
        return std::nullopt;
    return tint.value<QColor>();
}

void ModeSelectionView::setToolTip(const QString& toolTip, CaptureModeType mode)
{
    button(mode)->setToolTip(toolTip);
}

QSize ModeSelectionView::sizeHint() const
{
    // In a row the buttons and gaps take 3 * 28 + 2 * 15 = 114 of the 129; in a column 3 * 20 + 2
    // * 11 = 82 of the 86. A change to the button size or spacing has to be carried over here.
    return m_horizontal ? QSize(129, 36) : QSize(36, 86);
}

void ModeSelectionView::paintEvent(QPaintEvent*)
{
    // The named colour is optional, so the fixed grey stands in when it cannot be found.
    QColor background = AppColors::namedColor(u"grey_color").value_or(AppColors::appGreyColor());
    background.setAlphaF(backgroundAlpha);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace orvel
