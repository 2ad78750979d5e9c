/*
 * Creates labels, menu section titles, popup buttons and frameless translucent windows. A popup
 * keeps each item's object and action in the combo box's item data, and one handler looks both up
 * when the user picks an item.
 */
#include "OrvelUI/controls/ControlFactory.h"

#include "OrvelUI/controls/MenuSectionTitle.h"
#include "OrvelUI/layout/ViewLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QWidgetAction>

namespace orvel {

namespace {

// addItem() stores the represented object under Qt::UserRole, so the action takes the next role.
constexpr int popupActionRole = Qt::UserRole + 1;

} // namespace

QLabel* labelTextField(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps markup in the text from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QWidgetAction* itemForTitle(const QString& text, QObject* parent)
{
    auto* item = new QWidgetAction(parent);
    item->setText(text);
    // The action takes ownership of the title widget.
    item->setDefaultWidget(new MenuSectionTitle(text));
    return item;
}

QList<PopupItem> menuItems(const QStringList& texts, const PopupAction& action)
{
    QList<PopupItem> items;
    items.reserve(texts.size());
    // The text serves as both the title and the represented object.
    for (const QString& text : texts)
        items.append({text, text, action});
    return items;
}

QComboBox* popupButton(const QList<PopupItem>& items, QWidget* parent)
{
    auto* button = new QComboBox(parent);
    for (const PopupItem& item : items) {
        button->addItem(item.title, item.representedObject);
        button->setItemData(button->count() - 1, QVariant::fromValue(item.action), popupActionRole);
    }
    // This signal comes from a user's choice, even of the current item, and not from changing the
    // index in code.
    QObject::connect(button, &QComboBox::activated, button, [button](int index) {
        // The action is copied out, so it stays valid even if it changes the items while running.
        const auto action = button->itemData(index, popupActionRole).value<PopupAction>();
        if (action)
            action(button->itemData(index));
    });
    return button;
}

QWidget* transparentWindow(const QRect& frame, QWidget* contentView)
{
    // The window has no parent and is not shown here; the caller must do both the showing and the
    // deleting.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setGeometry(frame);
    // The window takes ownership of the content, which needs its new parent before it can be
    // matched to it.
    contentView->setParent(window);
    matchParent(*contentView);
    return window;
}

} // namespace orvel
