#pragma once

#include "OrvelUI/controls/MenuItemObject.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class QWidgetAction;

// One-call constructors of common controls.

namespace orvel {

// A label showing the text literally (never as rich text).
QLabel* labelTextField(const QString& text, QWidget* parent = nullptr);

// A menu entry that shows the text as a grey section title (MenuSectionTitle);
// it has no action of its own.
QWidgetAction* itemForTitle(const QString& text, QObject* parent = nullptr);

// What a pop-up entry runs when chosen; it receives the entry's represented object.
using PopupAction = std::function<void(const QVariant& representedObject)>;

// An entry of a pop-up button.
struct PopupItem
{
    QString title;
    QVariant representedObject;
    PopupAction action;
};

// One entry per text, in order, each representing its text.
QList<PopupItem> menuItems(const QStringList& texts, const PopupAction& action);

// One entry per value, in order, titled by the value and representing it:
// representedObject.value<Value>() gives the value back.
template <MenuItemObjectType Value>
QList<PopupItem> menuItems(const QList<Value>& values, const PopupAction& action)
{
    QList<PopupItem> items;
    items.reserve(values.size());
    for (const Value& value : values)
        items.append({value.title(), QVariant::fromValue(value), action});
    return items;
}

// A pop-up button (a combo box) holding the entries in order; choosing one
// runs its action. Each entry's represented object is its item data
// (Qt::UserRole).
QComboBox* popupButton(const QList<PopupItem>& items, QWidget* parent = nullptr);

// A frameless window without shadow or background of its own at the frame,
// showing only the content view. Its transparent parts need a compositor;
// without one they show black.
QWidget* transparentWindow(const QRect& frame, QWidget* contentView);

} // namespace orvel
