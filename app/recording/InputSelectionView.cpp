#include "app/recording/InputSelectionView.h"

#include "app/controls/AppColors.h"
#include "app/controls/ToolbarPlate.h"
#include "app/core/utilities/Strings.h"

#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace orvel {

namespace {

constexpr qreal pictureScale = 2.0;

struct ControlTexts {
    const char* imageName;
    const char* titleKey;
    const char* key;
};

constexpr ControlTexts texts[] = {
    {"camera", "inputselection_camera", "W"},
    {"microphone", "inputselection_microphone", "M"},
};

// The control's picture, white, faded when the control cannot be used;
// rendered once per process for each picture, size and fading.
QIcon controlImage(const QString& name, const QSize& size, qreal opacity)
{
    const QString path = QStringLiteral(":/recording/%1.svg").arg(name);
    return SharedIcons::icon({path, size, pictureScale, QColor::fromRgbF(1, 1, 1, opacity)}, [&] {
        const QImage white = tint(QIcon(path).pixmap(size * pictureScale).toImage(), Qt::white);
        QImage picture(white.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, white);
        painter.end();
        picture.setDevicePixelRatio(pictureScale);
        return QIcon(QPixmap::fromImage(picture));
    });
}

QToolButton* makeButton(QWidget* parent, const QSize& size)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(size);
    button->setIconSize(size - QSize(8, 8));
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
    makePart(camera, *layout);
    makePart(microphone, *layout);
}

void InputSelectionView::makePart(Control control, QBoxLayout& layout)
{
    Part& part = m_parts[control];
    part.group = new QWidget(this);
    auto* row = new QHBoxLayout(part.group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    part.button = makeButton(part.group, QSize(controlSide - dropdownWidth, controlSide));
    part.dropdown = makeButton(part.group, QSize(dropdownWidth, controlSide));
    part.dropdown->setIconSize(QSize(dropdownWidth - 4, dropdownWidth - 4));
    part.dropdown->setIcon(controlImage(QStringLiteral("dropdown_arrow"), QSize(dropdownWidth, dropdownWidth), 1));
    row->addWidget(part.button);
    row->addWidget(part.dropdown);
    layout.addWidget(part.group, 0, Qt::AlignCenter);
    connect(part.button, &QAbstractButton::clicked, this, [this, control] {
        if (InputSelectionViewDelegate* delegate = m_delegate.get())
            delegate->inputSelectionViewButtonPressed(*this, control);
    });
    connect(part.dropdown, &QAbstractButton::clicked, this, [this, control] {
        if (InputSelectionViewDelegate* delegate = m_delegate.get())
            delegate->inputSelectionViewDropdownPressed(*this, control);
    });
    applyDisplay(control);
}

void InputSelectionView::setControlHidden(Control control, bool hidden)
{
    m_parts[control].group->setHidden(hidden);
    updateGeometry();
}

bool InputSelectionView::isControlHidden(Control control) const
{
    return m_parts[control].group->isHidden();
}

void InputSelectionView::setOn(Control control, bool on)
{
    m_parts[control].on = on;
    applyDisplay(control);
}

void InputSelectionView::setControlEnabled(Control control, bool enabled)
{
    m_parts[control].enabled = enabled;
    applyDisplay(control);
}

void InputSelectionView::applyDisplay(Control control)
{
    Part& part = m_parts[control];
    const ControlTexts& text = texts[control];
    const QString imageName = QString::fromLatin1(text.imageName) + (part.on ? QStringLiteral("_on") : QStringLiteral("_off"));
    part.button->setIcon(controlImage(imageName, part.button->iconSize(), part.enabled ? 1.0 : disabledOpacity));
    part.dropdown->setIcon(controlImage(QStringLiteral("dropdown_arrow"), part.dropdown->iconSize(),
                                        part.enabled ? 1.0 : disabledOpacity));
    // The tooltip names what a press does: a camera that is on goes off.
    const QString toolTip = Strings::text(QString::fromLatin1(text.titleKey)) + QLatin1Char(' ')
        + Strings::text(part.on ? QStringLiteral("inputselection_off") : QStringLiteral("inputselection_on"))
        + QStringLiteral("  |  ") + QString::fromLatin1(text.key);
    part.button->setToolTip(toolTip);
    part.dropdown->setToolTip(toolTip);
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
