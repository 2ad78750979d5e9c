/*
 * Puts the colour board into a menu entry and relays its choices: a click and selectColor() both
 * end in the board's select(), which calls back boardDidSelectColor().
 */
#include "app/annotationtools/ColorPickerMenuItem.h"

namespace orvel {

ColorPickerMenuItem::ColorPickerMenuItem(QObject* parent)
    : QWidgetAction(parent)
    , m_colorPickersView(new ColorPickersBoardView)
{
    m_colorPickersView->setFixedSize(boardSize);
    m_colorPickersView->setDelegate(this);
    // The action owns the board until a menu shows it.
    setDefaultWidget(m_colorPickersView);
}

void ColorPickerMenuItem::selectColor(int index)
{
    // value() gives null for a position out of range, and select() ignores null.
    m_colorPickersView->select(m_colorPickersView->pickerViews().value(index));
}

void ColorPickerMenuItem::boardDidSelectColor(const QColor& color, std::optional<int> index)
{
    // A choice without a position is not passed on.
    if (!index)
        return;
    if (ColorPickerMenuItemDelegate* delegate = m_delegate.get())
        delegate->menuItemDidSelectColor(color, *index);
}

} // namespace orvel
