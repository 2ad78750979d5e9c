/*
 * Checks the tool menu and the colour board inside it, with the tests in the role of the host.
 * Recording delegates collect the picks that the menu and the board report, and entries() turns a
 * menu into a list of strings that can be compared whole. Control runs both ways: the menu reports
 * a picked tool but leaves the check mark to setAnnotationMode, and it shows changed shortcuts
 * only after reloadItems. The shortcut settings are registered in SetUp before a test makes its
 * menu.
 */
#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationMenu.h"
#include "app/controls/tests/ControlTestSupport.h"
#include "app/core/settings/AnnotationModes.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace orvel;

namespace {

// Keeps the picks in order, a colour as its position on the board and not as its value.
struct RecordingMenuHost final : QObject, AnnotationMenuDelegate {
    void annotationMenuDidSelectTool(AnnotationMode mode) override { tools.push_back(mode); }
    void annotationMenuDidSelectColor(int index) override { colorIndices.push_back(index); }
    std::vector<AnnotationMode> tools;
    std::vector<int> colorIndices;
};

// Keeps each report of the board as a pair, so that a test can check how many came as well as
// which colour went with which position.
struct RecordingBoardDelegate final : QObject, ColorPickersBoardViewDelegate {
    void boardDidSelectColor(const QColor& color, std::optional<int> index) override
    {
        reports.push_back({color, index});
    }
    std::vector<std::pair<QColor, std::optional<int>>> reports;
};

// The menu with the shortcuts of a first start.
class AnnotationMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerType<LogService, orvel::testing::RecordingLog>(QStringLiteral("logService"));
        settings = orvel::testing::registerHotKeySettingsWithDefaultShortcuts();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Each entry as "<title> [<key>]", a separator as "-", the board as "colours";
    // a checked tool ends with " ✓".
    static QStringList entries(const QMenu& menu)
    {
        // The text of an entry holds the title and the key with a tab between them: "Pen\tp"
        // becomes "Pen [p]", while "Number" without a tab stays bare.
        QStringList result;
        for (const QAction* item : menu.actions()) {
            if (item->isSeparator())
                result << QStringLiteral("-");
            else if (qobject_cast<const ColorPickerMenuItem*>(item))
                result << QStringLiteral("colours");
            else
                result << item->text().replace(QLatin1Char('\t'), QStringLiteral(" [")) +
                              (item->text().contains(QLatin1Char('\t')) ? QStringLiteral("]") : QString()) +
                              (item->isChecked() ? QStringLiteral(" ✓") : QString());
        }
        return result;
    }

    // Gives the entry of the tool, or null if the menu has none. Callers use the result without a
    // check, so they must ask for a tool that the menu lists.
    static QAction* item(const QMenu& menu, AnnotationMode mode)
    {
        for (QAction* each : menu.actions()) {
            if (AnnotationMenu::mode(*each) == mode)
                return each;
        }
        return nullptr;
    }

    std::shared_ptr<HotKeySettingsService> settings;
};

TEST_F(AnnotationMenuTest, ListsTheToolsWithTheirKeysThenTheColourBoard)
{
    const AnnotationMenu menu;
    EXPECT_EQ(entries(menu), (QStringList{"Arrow [a]", "Rectangle [r]", "Pen [p]", "Text [t]", "Blur [o]",
                                          "Highlight [h]", "Number [n]", "-", "colours"}));
    EXPECT_EQ(menu.actions().last(), &menu.colorPickerMenuItem());
    // The key after the tab is only text, which Qt draws in the shortcut column without binding
    // it.
    for (const QAction* each : menu.actions())
        EXPECT_TRUE(each->shortcut().isEmpty()) << "the annotation keys pick the tools, not the menu";
    EXPECT_FALSE(item(menu, AnnotationMode::arrow)->icon().isNull());
}

TEST_F(AnnotationMenuTest, ReloadingShowsChangedKeys)
{
    AnnotationMenu menu;
    // Three kinds of change follow: a combination with modifiers, a key that has no label, and no
    // combination at all. After the reload they read "Pen [Ctrl+Shift+k]", "Text [?]" and plain
    // "Number".
    settings->setKeyCombo(KeyCombo(HotKeyChar::k, ModifierFlag::command | ModifierFlag::shift),
                          ShortcutKey::annotationTypePen);
    settings->setKeyCombo(KeyCombo(0x7F, 0), ShortcutKey::annotationTypeText);
    settings->setKeyCombo(std::nullopt, ShortcutKey::annotationTypeNumber);
    EXPECT_EQ(item(menu, AnnotationMode::pen)->text(), QStringLiteral("Pen\tp")) << "until the host reloads";

    // Kept to compare by address, since a reload has to leave the item with the board in place,
    // last in the menu.
    ColorPickerMenuItem* colours = &menu.colorPickerMenuItem();
    menu.reloadItems();
    EXPECT_EQ(entries(menu), (QStringList{"Arrow [a]", "Rectangle [r]", "Pen [Ctrl+Shift+k]", "Text [?]", "Blur [o]",
                                          "Highlight [h]", "Number", "-", "colours"}));
    EXPECT_EQ(menu.actions().last(), colours) << "the same colour entry";
}

TEST_F(AnnotationMenuTest, OnlyTheModeTheHostSetsIsChecked)
{
    AnnotationMenu menu;
    RecordingMenuHost host;
    menu.setAnnotationDelegate(&host);

    menu.setAnnotationMode(AnnotationMode::pen);
    EXPECT_EQ(entries(menu).filter(QStringLiteral("✓")), QStringList{"Pen [p] ✓"});

    // Stands for a click on the entry. The host hears of the pick, but as it does not answer with
    // setAnnotationMode, the pen stays checked.
    item(menu, AnnotationMode::highlight)->trigger();
    EXPECT_EQ(host.tools, std::vector{AnnotationMode::highlight});
    EXPECT_EQ(entries(menu).filter(QStringLiteral("✓")), QStringList{"Pen [p] ✓"}) << "the host marks the tool";

    menu.setAnnotationMode(std::nullopt);
    EXPECT_TRUE(entries(menu).filter(QStringLiteral("✓")).isEmpty());
    // Making the entries anew must not bring back a check mark once the mode is empty.
    menu.reloadItems();
    EXPECT_TRUE(entries(menu).filter(QStringLiteral("✓")).isEmpty());
}

TEST_F(AnnotationMenuTest, TheFourthSwatchClickedInTheOpenMenuIsFuschiaAtPositionThree)
{
    AnnotationMenu menu;
    RecordingMenuHost host;
    menu.setAnnotationDelegate(&host);
    menu.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    ColorPickersBoardView& board = menu.colorPickerMenuItem().colorPickersView();
    QStringList labels;
    for (const ColorPickerView* swatch : board.pickerViews())
        labels << swatch->desc();
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "4", "5"}));

    menu.popup(QPoint(50, 50));
    // The click below needs the native window of the menu, which is there once the menu is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(board.window(), &menu) << "the board is shown inside the menu";
    // Positions count from 0, so the fourth swatch is at 3, the same number that the host must
    // receive.
    const ColorPickerView& fourth = *board.pickerViews().at(3);
    EXPECT_EQ(fourth.color().toRgb(), QColor(252, 28, 116));
    // Sent to the window of the menu and not to the swatch, so that the click takes the way of a
    // real one through the open popup. The point (13, 13) is counted from the swatch's own corner
    // and mapped to the menu.
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, fourth.mapTo(&menu, QPoint(13, 13)));
    EXPECT_EQ(host.colorIndices, std::vector{3});
    EXPECT_EQ(board.selectedPickerView(), &fourth);
    menu.close();
}

TEST_F(AnnotationMenuTest, TheBoardReportsANewSwatchOnceAndTheSelectedOneNever)
{
    ColorPickerMenuItem menuItem;
    ColorPickersBoardView& board = menuItem.colorPickersView();
    EXPECT_EQ(board.size(), QSize(175, 55));
    RecordingBoardDelegate delegate;
    board.setDelegate(&delegate);
    std::vector<ColorPickerItem> items;
    for (const AnnotationColor& entry : AnnotationColorsHelper::defaultColors())
        items.push_back(ColorPickerItem::from(entry));
    board.setColors(items);

    orvel::testing::HostWindow window(QSize(200, 70));
    // Moves the board out of its menu item into a plain window, where the swatches can be clicked
    // without opening a menu.
    board.setParent(&window);
    board.show();
    window.showAndWait();
    const auto tap = [&](int index) {
        const ColorPickerView& swatch = *board.pickerViews().at(index);
        window.click(swatch.mapTo(&window, QPoint(13, 13)));
    };
    // The first tap on 1 reports, the second finds it selected and stays silent, and the tap on 4
    // reports again, which makes two reports from three taps.
    tap(1);
    tap(1);
    tap(4);
    ASSERT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(delegate.reports[0], std::pair(items[1].color, std::optional(1)));
    EXPECT_EQ(delegate.reports[1], std::pair(items[4].color, std::optional(4)));
    EXPECT_FALSE(board.pickerViews().at(1)->isSelected());
    EXPECT_TRUE(board.pickerViews().at(4)->isSelected());

    // Set by the host, a colour reports like a click, once.
    menuItem.selectColor(2);
    // Neither this repeat nor position 7, which lies past the five swatches, reports anything, so
    // the three calls raise the count only from 2 to 3.
    menuItem.selectColor(2);
    menuItem.selectColor(7);
    EXPECT_EQ(delegate.reports.size(), 3u);
    EXPECT_EQ(board.selectedPickerView(), board.pickerViews().at(2));
    // The window is destroyed before menuItem and would delete the board as its child, while
    // menuItem still refers to it.
    board.setParent(nullptr);
}

TEST_F(AnnotationMenuTest, AShortColourListLeavesTheLastSwatchesAsTheyWere)
{
    AnnotationMenu menu;
    menu.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    // One colour for five swatches: the first takes violet and the key 9, and the second still
    // shows the 2 from the full palette.
    menu.setAnnotationColors({{0, ModelColors::violet, HotKeyChar::nine}});
    const QList<ColorPickerView*>& swatches = menu.colorPickerMenuItem().colorPickersView().pickerViews();
    EXPECT_EQ(swatches.at(0)->desc(), QStringLiteral("9"));
    EXPECT_EQ(swatches.at(0)->color(), toQColor(ModelColors::violet));
    EXPECT_EQ(swatches.at(1)->desc(), QStringLiteral("2"));
}

} // namespace
