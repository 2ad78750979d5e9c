/*
 * Builds the filter menu's actions and publishes the id of the one chosen. The id travels as the
 * action's data: makeMenuItem stores it, and menuItemSelected reads it back when the action is
 * triggered. What the choice leads to is up to the subscribers.
 */
#include "app/editor/model/FiltersMenuManager.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QAction>
#include <QDebug>

namespace orvel {

namespace {

QString title(const SelectorFilterValue& value)
{
    // The filter's name is an argument, never a format of its own.
    if (const std::optional<Filter>& filter = value.filter())
        return Strings::text(QStringLiteral("filter_title")).arg(filter->name);
    // A value without a filter stands for the unchanged image.
    return Strings::text(QStringLiteral("filter_original_image"));
}

} // namespace

QAction* FiltersMenuManager::makeMenuItem(const SelectorFilterValue& value, const SelectorFilterValue& selected,
                                          QObject* parent)
{
    auto* item = new QAction(title(value), parent);
    // The id, not the title, identifies the item later, so translated titles don't matter to the
    // subscribers.
    item->setData(value.id());
    item->setCheckable(true);
    // Values are compared by id, so the selected value need not be the same object.
    item->setChecked(value.id() == selected.id());
    // With this object as the context, the connection ends when either the manager or the item is
    // destroyed.
    connect(item, &QAction::triggered, this, [this, item] { menuItemSelected(*item); });
    return item;
}

void FiltersMenuManager::menuItemSelected(const QAction& item)
{
    // An action that makeMenuItem didn't make may carry no string; it is logged and nothing is
    // published.
    if (item.data().typeId() != QMetaType::QString) {
        qDebug().noquote() << "Incorrect menu item" << item.text() << ". Doesn't contain id";
        return;
    }
    m_menuItemsSelected.send(item.data().toString());
}

} // namespace orvel
