/*
 * Checks two helpers of the editor: the builder of filter menu entries, which marks the current
 * filter and publishes the id of a triggered one, and the analytics manager, which turns editor
 * state into a set of properties. Both are called directly, without an editor window.
 */
#include "app/editor/model/FiltersMenuManager.h"
#include "app/editor/model/ImageEditorAnalyticsManager.h"
#include "app/editor/tests/EditorTestSupport.h"

#include "app/annotationtools/filters/FiltersManager.h"

#include <QAction>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(FiltersMenuManager, MarksExactlyTheSelectedValueAndPublishesTheChosenId)
{
    const FiltersManager filters;
    FiltersMenuManager menu;
    QObject owner;
    const std::vector<SelectorFilterValue> values = filters.selectorValues();
    // Refers into the vector above, which therefore must not change while items are being made.
    const SelectorFilterValue& selected = values.at(2);
    QStringList chosen;
    const Cancellable subscription = menu.menuItemsSelectedPublisher().sink([&](const QString& id) { chosen << id; });

    QList<QAction*> items;
    for (const SelectorFilterValue& value : values)
        items << menu.makeMenuItem(value, selected, &owner);

    ASSERT_EQ(items.size(), qsizetype(values.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->isChecked(), i == 2) << i;
    EXPECT_EQ(items[0]->text(), QStringLiteral("Original image"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Filter: %1").arg(values[1].filter()->name));
    // Neither triggered item is the selected one, so ids must be published by the item itself;
    // they arrive at once and in the order of the triggers.
    items[0]->trigger();
    items[1]->trigger();
    EXPECT_EQ(chosen, QStringList({QStringLiteral("originalImage"), values[1].id()}));
}

TEST(ImageEditorAnalyticsManager, TellsTheShareMethodByTheAccountAndCountsTheColours)
{
    testing::LibraryServices services;
    const ImageEditorAnalyticsManager manager;

    // One manager serves both passes, so the account's state has to be read at each call and not
    // kept from the construction.
    for (const bool signedIn : {false, true}) {
        services.account->setSignedIn(signedIn);
        const AnalyticsProperties properties =
            manager.properties(QSizeF(640, 400), {1, 3}, {QStringLiteral("arrow")}, true, false);

        EXPECT_EQ(std::get<QString>(properties.at(ActionProperty::shareMethod)),
                  signedIn ? QStringLiteral("default") : QStringLiteral("clipboard"));
        EXPECT_EQ(std::get<QString>(properties.at(ActionProperty::actionTrigger)), QStringLiteral("Button Click"));
        // Two colours, 1 and 3, were passed in, so it is their number that counts and not their
        // values.
        EXPECT_EQ(std::get<qint64>(properties.at(ActionProperty::colorSelectionCount)), 2);
        EXPECT_EQ(std::get<double>(properties.at(ActionProperty::height)), 400.0);
        EXPECT_TRUE(std::get<bool>(properties.at(ActionProperty::undoUsed)));
        EXPECT_FALSE(std::get<bool>(properties.at(ActionProperty::redoUsed)));
        // The total also catches a property added or dropped without a check of its own above.
        EXPECT_EQ(properties.size(), 9u);
    }
}

} // namespace
} // namespace orvel
