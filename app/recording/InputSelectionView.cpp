/*
 * Builds the two button-and-arrow pairs, paints the plate behind them and passes their presses on.
 * The Control number ties the parts together: it indexes m_controls, m_on and texts, and is the
 * dropdown's tag, by which an arrow's press is traced back to its control. What is shown follows
 * from setOn through m_on to applyDisplay; a press only reaches the delegate, which has to call
 * setOn for the icon to change.
 */
#include "app/recording/InputSelectionView.h"

#include "app/controls/ToolbarPlate.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/hover/DropdownButton.h"
#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QToolButton>

namespace orvel {

namespace {

constexpr qreal pictureScale = 2.0;

struct ControlTexts {
    const char* imageName;
    const char* titleKey;
    const char* key;
};

// In the order of InputSelectionView::Control, whose values index this table. The key is only
// shown in the tooltip; nothing here binds it.
constexpr ControlTexts texts[] = {
    {"camera", "inputselection_camera", "W"},
    {"microphone", "inputselection_microphone", "M"},
};

// The control's picture, white; rendered once per process for each picture
// and size.
QIcon controlImage(const QString& name, const QSize& size)
{
    const QString path = QStringLiteral(":/recording/%1.svg").arg(name);
    // The path is part of the cache key and already carries the _on or _off ending, so the two
    // states of a control are kept apart.
    return SharedIcons::icon({path, size, pictureScale, Qt::white}, [&] {
        // Asked for at pictureScale times the size, 32 x 32 for a 16 x 16 icon; the ratio set next
        // makes those pixels count as points of the smaller size.
        QImage white = tint(QIcon(path).pixmap(size * pictureScale).toImage(), Qt::white);
        white.setDevicePixelRatio(pictureScale);
        return QIcon(QPixmap::fromImage(white));
    });
}

QToolButton* makeToggleButton()
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(InputSelectionView::iconSide, InputSelectionView::iconSide));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    return button;
}

} // namespace

InputSelectionView::InputSelectionView(bool isHorizontalLayout, QWidget* parent)
    : QWidget(parent)
    , m_horizontal(isHorizontalLayout)
{
    auto* layout = new QBoxLayout(isHorizontalLayout ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(isHorizontalLayout ? 10 : 9);
    layout->setAlignment(Qt::AlignCenter);
    makeControl(camera, *layout);
    makeControl(microphone, *layout);
}

// Stores the control in m_controls before applyDisplay, which reads it from there. The first
// display is the off state, as m_on starts out false.
void InputSelectionView::makeControl(Control control, QBoxLayout& layout)
{
    QToolButton* button = makeToggleButton();
    auto* dropdown = new ButtonViewWithDropdown(button, m_horizontal, buttonWidth, controlSide, this);
    dropdown->setTag(control);
    dropdown->setFixedSize(controlSide, controlSide);
    dropdown->setDelegate(this);
    dropdown->dropdownButton()->setCursor(Qt::PointingHandCursor);
    m_controls[control] = dropdown;
    layout.addWidget(dropdown, 0, Qt::AlignCenter);
    connect(button, &QAbstractButton::clicked, this, [this, control] {
        if (InputSelectionViewDelegate* delegate = m_delegate.get())
            delegate->inputSelectionViewButtonPressed(*this, control);
    });
    applyDisplay(control);
}

QAbstractButton* InputSelectionView::dropdownButton(Control control) const
{
    return m_controls[control]->dropdownButton();
}

void InputSelectionView::dropdownPressed(ButtonViewWithDropdown* view, QWidget*)
{
    // The tag is the number makeControl gave; any other would not be a valid index for the
    // delegate to use.
    const int tag = view->tag();
    if (tag != camera && tag != microphone)
        return;
    if (InputSelectionViewDelegate* delegate = m_delegate.get())
        delegate->inputSelectionViewDropdownPressed(*this, tag);
}

void InputSelectionView::setControlHidden(Control control, bool hidden)
{
    m_controls[control]->setHidden(hidden);
    // sizeHint depends on which controls are hidden, so the surrounding layout has to ask for it
    // again.
    updateGeometry();
}

bool InputSelectionView::isControlHidden(Control control) const
{
    return m_controls[control]->isHidden();
}

void InputSelectionView::setOn(Control control, bool on)
{
    m_on[control] = on;
    applyDisplay(control);
}

void InputSelectionView::setControlEnabled(Control control, bool enabled)
{
    ButtonViewWithDropdown& dropdown = *m_controls[control];
    dropdown.setEnabled(enabled);
    // The button and its arrow fade together; an effect only while faded.
    if (enabled) {
        // Qt deletes the installed effect when it is replaced by null.
        dropdown.setGraphicsEffect(nullptr);
    } else if (!dropdown.graphicsEffect()) {
        // Reached only when no effect is installed, so disabling twice keeps the first one. The
        // widget takes ownership of it.
        auto* fading = new QGraphicsOpacityEffect(&dropdown);
        fading->setOpacity(disabledOpacity);
        dropdown.setGraphicsEffect(fading);
    }
}

void InputSelectionView::applyDisplay(Control control)
{
    ButtonViewWithDropdown& dropdown = *m_controls[control];
    const ControlTexts& text = texts[control];
    const bool on = m_on[control];
    // The camera while on gives "camera_on", which controlImage turns into
    // ":/recording/camera_on.svg".
    const QString imageName = QString::fromLatin1(text.imageName) + (on ? QStringLiteral("_on") : QStringLiteral("_off"));
    dropdown.button()->setIcon(controlImage(imageName, dropdown.button()->iconSize()));
    // The tooltip names what a press does: a camera that is on goes off.
    const QString toolTip = Strings::text(QString::fromLatin1(text.titleKey)) + QLatin1Char(' ')
        + Strings::text(on ? QStringLiteral("inputselection_off") : QStringLiteral("inputselection_on"))
        + QStringLiteral("  |  ") + QString::fromLatin1(text.key);
    // Set on the pair and on both its parts, so the text is the same wherever the pointer rests.
    dropdown.setToolTip(toolTip);
    dropdown.button()->setToolTip(toolTip);
    dropdown.dropdownButton()->setToolTip(toolTip);
}

QSize InputSelectionView::sizeHint() const
{
    if (isControlHidden(camera) && isControlHidden(microphone))
        return QSize(0, 0);
    const int along = isControlHidden(microphone) ? lengthWithoutMicrophone : length;
    return m_horizontal ? QSize(along, controlSide) : QSize(controlSide, along);
}

void InputSelectionView::paintEvent(QPaintEvent*)
{
    // The controls stand on a dark plate, like the other toolbar groups.
    paintToolbarPlate(*this, cornerRadius);
}

} // namespace orvel
