/*
 * Builds the tool palette from a fixed table, one button per row plus a colour swatch, and places
 * them in a row or a column with layoutStack(). Input leaves in two ways: a tool press reaches the
 * delegate through toolPressed(), a swatch press calls the colorPickerPressed callback. Neither
 * changes the selection or the colour here; that takes a call such as selectAnnotationMode() or
 * setRoundViewColor(). The buttons themselves hold the selection, so selectedMode() asks them and
 * no separate mode is stored.
 */
#include "app/annotationtools/AnnotationsFloatingView.h"

#include "app/annotationtools/AnnotationsButton.h"
#include "app/annotationtools/AnnotationsColorView.h"
#include "app/annotationtools/AnnotationsPlate.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/hotkeys/ShortcutToolTip.h"
#include "app/core/settings/AnnotationModes.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

namespace {

// One tool button of the palette; the height is the same for all of them, so a row carries just
// the width.
struct Tool {
    AnnotationMode mode;
    int width;
};

// The palette's own order, not the order of the modes.
constexpr Tool tools[] = {
    {AnnotationMode::arrow, 19},     {AnnotationMode::pen, 21},       {AnnotationMode::rectangle, 21},
    {AnnotationMode::text, 21},      {AnnotationMode::credentials, 21}, {AnnotationMode::highlight, 24},
    {AnnotationMode::number, 18},
};

// The tool's title and, when a shortcut picks it, the shortcut's key. Read
// once: a palette made later shows later changes of the keys.
QString toolToolTip(AnnotationMode mode)
{
    const QString key = QStringLiteral("hotkeySettingsService");
    ServiceContainer& container = ServiceContainer::shared();
    // The service is resolved only if it is registered; otherwise the tooltip is built without a
    // key.
    const std::optional<KeyCombo> combo = container.isRegistered(key)
        ? container.resolve<HotKeySettingsService>(key)->keyCombo(AnnotationModes::shortcutKey(mode))
        : std::nullopt;
    return shortcutToolTip(AnnotationModes::title(mode), combo);
}

} // namespace

AnnotationsFloatingView::AnnotationsFloatingView(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_roundView(new AnnotationsColorView(this))
{
    m_roundView->setFixedSize(swatchSide, swatchSide);
    m_roundView->setSelected(true);
    connect(m_roundView, &QAbstractButton::clicked, this, [this] {
        // An empty std::function throws when called, hence the test. It is read at each press, so
        // the host may set it after construction.
        if (colorPickerPressed)
            colorPickerPressed();
    });
    for (const Tool& tool : tools) {
        auto* button = new AnnotationsButton(tool.mode, QSize(tool.width, toolHeight), this);
        button->setToolTip(toolToolTip(tool.mode));
        connect(button, &QAbstractButton::clicked, this, [this, mode = tool.mode] { toolPressed(mode); });
        m_toolButtons.append(button);
    }
    resize(sizeHint());
    // A widget that has not been shown gets its resize event later, so the first layout is made
    // here.
    layoutStack();
}

QColor AnnotationsFloatingView::roundViewColor() const
{
    return m_roundView->color();
}

void AnnotationsFloatingView::setRoundViewColor(const QColor& color)
{
    m_roundView->setColor(color);
}

AnnotationsButton* AnnotationsFloatingView::toolButton(AnnotationMode mode) const
{
    for (AnnotationsButton* button : m_toolButtons) {
        if (button->mode() == mode)
            return button;
    }
    // The table has no tool for this mode.
    return nullptr;
}

void AnnotationsFloatingView::selectAnnotationMode(AnnotationMode mode)
{
    // A mode without a button leaves every tool unselected.
    for (AnnotationsButton* button : m_toolButtons)
        button->setSelected(button->mode() == mode);
}

void AnnotationsFloatingView::resetButtonTints()
{
    for (AnnotationsButton* button : m_toolButtons)
        button->setTintColor(AnnotationsButton::normalTint());
}

void AnnotationsFloatingView::deselectTools()
{
    for (AnnotationsButton* button : m_toolButtons)
        button->setSelected(false);
}

std::optional<AnnotationMode> AnnotationsFloatingView::selectedMode() const
{
    for (const AnnotationsButton* button : m_toolButtons) {
        if (button->isSelected())
            return button->mode();
    }
    return std::nullopt;
}

QSize AnnotationsFloatingView::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? horizontalSize : verticalSize;
}

void AnnotationsFloatingView::layoutStack()
{
    // [swatch] 15 [tools, 10 apart] centred in a row; [tools] 15 [swatch]
    // from 15 below the top of a column.
    QList<QWidget*> stack(m_toolButtons.begin(), m_toolButtons.end());
    if (m_orientation == Qt::Horizontal)
        stack.prepend(m_roundView);
    else
        stack.append(m_roundView);
    const auto spacingAfter = [this](const QWidget* view) {
        // One rule serves both orders: in a row the wide gap follows the swatch, in a column it
        // follows the last tool. The length below leaves out the gap after the last view of the
        // stack.
        return view == m_roundView || view == m_toolButtons.last() ? swatchSpacing : toolSpacing;
    };
    const bool horizontal = m_orientation == Qt::Horizontal;
    int length = 0;
    for (const QWidget* view : stack)
        length += (horizontal ? view->width() : view->height()) + (view == stack.last() ? 0 : spacingAfter(view));
    // In a row, tool widths of 145, six gaps of 10, the swatch's 23 and the 15 beside it make 243,
    // so a width of 255 starts the stack at 6. A column starts at 15 whatever its height.
    int position = horizontal ? (width() - length) / 2 : columnTop;
    for (QWidget* view : stack) {
        if (horizontal)
            view->move(position, (height() - view->height()) / 2);
        else
            view->move((width() - view->width()) / 2, position);
        position += (horizontal ? view->width() : view->height()) + spacingAfter(view);
    }
}

void AnnotationsFloatingView::toolPressed(AnnotationMode mode)
{
    if (AnnotationsFloatingViewDelegate* receiver = delegate())
        receiver->annotationModeSelected(mode);
}

void AnnotationsFloatingView::paintEvent(QPaintEvent*)
{
    AnnotationsPlate::paint(*this);
}

void AnnotationsFloatingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutStack();
}

} // namespace orvel
