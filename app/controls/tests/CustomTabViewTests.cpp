/*
 * Checks a bar of tabs: which tab is selected, what the delegate hears and which colours appear on
 * screen. The fixture shows three tabs in a light window and drives them through tag selection,
 * clicks, the real pointer and the keyboard. Results are read in two ways, from the state and
 * colours a tab reports and from pixels grabbed from the window, so a tab that holds the right
 * state but paints it wrongly is noticed too. The pixel helpers pick points where only the icon's
 * tint or only the tab's background shows.
 */
#include "app/controls/AppColors.h"
#include "app/controls/CustomTabView.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::darkPalette;
using orvel::testing::HostWindow;
using orvel::testing::isNear;
using orvel::testing::lightPalette;

namespace {

class RecordingDelegate : public QObject, public CustomTabViewDelegate {
public:
    // Kept in the order reported and with repeats, so a test can tell a second report from none.
    std::vector<int> tags;
    void customTabViewDidSelectItemWithTag(CustomTabView*, int tag) override { tags.push_back(tag); }
};

// An opaque white square: tinted, every pixel shows the tint exactly.
QPixmap squareIcon()
{
    QPixmap icon(23, 23);
    icon.fill(Qt::white);
    return icon;
}

// Each tag equals the tab's position, so a test can use one number for both unless it changes a
// tag.
QList<CustomItemModel> settingsTabs()
{
    return {{squareIcon(), QStringLiteral("General"), 0},
            {squareIcon(), QStringLiteral("Shortcuts"), 1},
            {squareIcon(), QStringLiteral("Account"), 2}};
}

// The settings window's tab bar, shown in a light window.
class CustomTabViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tab bar inherits the window's palette, and the filled background gives translucent
        // parts a known colour to blend with.
        window.setPalette(lightPalette());
        window.setAutoFillBackground(true);
        tabView = new CustomTabView(settingsTabs(), &window);
        tabView->setGeometry(10, 10, 380, 60);
        tabView->setDelegate(&delegate);
        window.showAndWait();
    }

    CustomTabItem* item(int index) const { return tabView->items().at(static_cast<size_t>(index)); }
    QPoint centreOf(int index) const { return item(index)->mapTo(&window, item(index)->rect().center()); }
    // A point of the icon, which is tinted with the tab's colour.
    QPoint iconPixelOf(int index) const
    {
        const CustomTabItem* tab = item(index);
        // The icon is 23 pixels high, so 11 below its top is its middle row.
        return tab->mapTo(&window, QPoint(tab->width() / 2, CustomTabItem::contentMargin + 11));
    }
    // A point of the tab's background, clear of its icon, title and corners.
    QPoint backgroundPixelOf(int index) const
    {
        const CustomTabItem* tab = item(index);
        return tab->mapTo(&window, QPoint(2, tab->height() / 2));
    }
    // Takes a snapshot of the states in tab order, so one comparison also shows that no other tab
    // changed.
    std::vector<CustomTabItemState> states() const
    {
        std::vector<CustomTabItemState> result;
        for (const CustomTabItem* tab : tabView->items())
            result.push_back(tab->state());
        return result;
    }

    HostWindow window;
    RecordingDelegate delegate;
    CustomTabView* tabView = nullptr;
};

using State = CustomTabItemState;

} // namespace

TEST_F(CustomTabViewTest, StartsWithNothingSelectedUntilATagIsSelected)
{
    ASSERT_EQ(tabView->items().size(), 3u);
    EXPECT_EQ(states(), std::vector(3, State::notSelected));

    tabView->select(0);
    EXPECT_EQ(states(), (std::vector{State::selected, State::notSelected, State::notSelected}));
    // Selecting from code reports to the delegate just as a click does.
    EXPECT_EQ(delegate.tags, std::vector{0});

    // No tab has tag 7: the selection stays as it was and nothing is reported.
    tabView->select(7);
    EXPECT_EQ(states(), (std::vector{State::selected, State::notSelected, State::notSelected}));
    EXPECT_EQ(delegate.tags, std::vector{0});
}

TEST_F(CustomTabViewTest, SelectingATagThatTwoTabsShareSelectsTheFirst)
{
    // Tabs 1 and 2 now both carry tag 1.
    item(2)->setTag(1);
    tabView->select(1);
    EXPECT_EQ(states(), (std::vector{State::notSelected, State::selected, State::notSelected}));
    EXPECT_EQ(delegate.tags, std::vector{1});
}

TEST_F(CustomTabViewTest, AClickSelectsTheTabAndClickingItAgainReportsItAgain)
{
    tabView->select(0);
    window.click(centreOf(2));
    EXPECT_EQ(states(), (std::vector{State::notSelected, State::notSelected, State::selected}));
    window.click(centreOf(2));
    EXPECT_EQ(states(), (std::vector{State::notSelected, State::notSelected, State::selected}));
    // The leading 0 comes from the select call; the two clicks add a 2 each, though the second
    // changes no state.
    EXPECT_EQ(delegate.tags, (std::vector{0, 2, 2}));
}

TEST_F(CustomTabViewTest, ReleasingOutsideSelectsNothingAndTheContentDimsOnlyWhilePressed)
{
    const QColor grey(128, 128, 128);
    ASSERT_TRUE(isNear(window.pixel(iconPixelOf(1)), grey)) << window.pixel(iconPixelOf(1));
    window.press(centreOf(1));
    EXPECT_DOUBLE_EQ(item(1)->contentOpacity(), 0.5);
    const QColor windowColor = lightPalette().color(QPalette::Window);
    // At half opacity the icon shows the mean of its grey and the window behind it: (128 + 236) /
    // 2 = 182 in each channel. The comparison below allows for rounding.
    const QColor halfGrey((grey.red() + windowColor.red()) / 2, (grey.green() + windowColor.green()) / 2,
                          (grey.blue() + windowColor.blue()) / 2);
    EXPECT_TRUE(isNear(window.pixel(iconPixelOf(1)), halfGrey, 3)) << window.pixel(iconPixelOf(1));

    // The point is inside the 400 x 300 window but far below the tab bar, which ends above y = 70.
    // The pressed tab still gets the release, because Qt sends mouse events to the pressed widget
    // until the button is up.
    window.move(QPoint(395, 295));
    window.release(QPoint(395, 295));
    EXPECT_DOUBLE_EQ(item(1)->contentOpacity(), 1.0);
    EXPECT_TRUE(isNear(window.pixel(iconPixelOf(1)), grey));
    EXPECT_EQ(states(), std::vector(3, State::notSelected));
    EXPECT_TRUE(delegate.tags.empty());
}

TEST_F(CustomTabViewTest, HoveringHighlightsOnlyTabsThatAreNotSelected)
{
    const QColor windowColor = lightPalette().color(QPalette::Window);
    const QColor highlight = CustomTabItem::highlightColor();
    // Blends the highlight over an opaque base. An alpha of 64 is 64 / 255, about 0.25, so a base
    // channel of 236 contributes about 177 and the highlight adds a quarter of its own channel.
    const auto over = [&](const QColor& base) {
        const qreal alpha = highlight.alphaF();
        return QColor(qRound(highlight.red() * alpha + base.red() * (1 - alpha)),
                      qRound(highlight.green() * alpha + base.green() * (1 - alpha)),
                      qRound(highlight.blue() * alpha + base.blue() * (1 - alpha)));
    };
    EXPECT_EQ(highlight.alpha(), 64);

    window.hover(centreOf(1));
    EXPECT_EQ(item(1)->backgroundColor(), highlight);
    EXPECT_TRUE(isNear(window.pixel(backgroundPixelOf(1)), over(windowColor))) << window.pixel(backgroundPixelOf(1));
    window.hoverAway();
    EXPECT_EQ(item(1)->backgroundColor(), QColor(Qt::transparent));
    EXPECT_TRUE(isNear(window.pixel(backgroundPixelOf(1)), windowColor));

    // A selected tab has the same background as a hovered one, so the pointer leaving must not
    // clear it.
    tabView->select(0);
    EXPECT_EQ(item(0)->backgroundColor(), highlight);
    window.hover(centreOf(0));
    window.hoverAway();
    EXPECT_EQ(item(0)->backgroundColor(), highlight) << "leaving a selected tab keeps its highlight";
}

TEST_F(CustomTabViewTest, TheSelectedTabIsBlueInALightLookAndLightBlueInADarkOne)
{
    tabView->select(1);
    EXPECT_EQ(window.pixel(iconPixelOf(1)), QColor(18, 118, 244));
    EXPECT_EQ(window.pixel(iconPixelOf(0)), QColor(128, 128, 128));

    // The new palette reaches the tabs through the window, so the selected tab has to pick its
    // colour again without being selected anew.
    window.setPalette(darkPalette());
    EXPECT_EQ(item(1)->contentColor(), AppColors::appLightBlueColor());
    EXPECT_EQ(window.pixel(iconPixelOf(1)), QColor(45, 210, 255));
    EXPECT_EQ(window.pixel(iconPixelOf(0)), QColor(128, 128, 128));

    // Going back shows that the colour follows the palette in both directions.
    window.setPalette(lightPalette());
    EXPECT_EQ(window.pixel(iconPixelOf(1)), QColor(18, 118, 244));
}

TEST_F(CustomTabViewTest, TheKeyboardsTabIsRingedInTheHighlightColourOfEitherLookAndArrowsMoveIt)
{
    tabView->select(1);
    // A point in the middle of the tab's top edge, one pixel down, where the ring is drawn and
    // neither icon nor title reaches.
    const auto ringPixelOf = [&](int index) {
        const CustomTabItem* tab = item(index);
        return tab->mapTo(&window, QPoint(tab->width() / 2, 1));
    };
    for (QPalette look : {lightPalette(), darkPalette()}) {
        // The two test palettes set no highlight colour, so it is fixed here to give the ring a
        // known one.
        look.setColor(QPalette::Highlight, QColor(61, 174, 233));
        window.setPalette(look);
        // Both pixels are taken before the bar has the focus, as references for a selected and an
        // unselected tab without a ring.
        const QColor unringed = window.pixel(ringPixelOf(1));
        const QColor otherTab = window.pixel(ringPixelOf(0));
        // A widget has the focus only while its window is active, so the window must be activated
        // first.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The reason marks the focus as coming from the keyboard, the case in which the ring is
        // expected.
        tabView->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tabView->hasFocus());
        EXPECT_TRUE(isNear(window.pixel(ringPixelOf(1)), QColor(61, 174, 233), 3)) << window.pixel(ringPixelOf(1));
        EXPECT_EQ(window.pixel(ringPixelOf(0)), otherTab);

        // Arrows move the ring with the selection; it goes with the keyboard.
        QTest::keyClick(window.handle(), Qt::Key_Left);
        EXPECT_EQ(item(0)->state(), State::selected);
        EXPECT_TRUE(isNear(window.pixel(ringPixelOf(0)), QColor(61, 174, 233), 3)) << window.pixel(ringPixelOf(0));
        tabView->clearFocus();
        // Tab 0 is selected by now, so it is compared with the pixel taken from tab 1 while that
        // one was selected.
        EXPECT_EQ(window.pixel(ringPixelOf(0)), unringed) << "the ring goes with the keyboard";
        // Restores the selection that the next look starts from.
        tabView->select(1);
    }
}

TEST_F(CustomTabViewTest, ADisabledTabKeepsItsLookUntilTheNextSelectionClearsIt)
{
    tabView->select(2);
    // Set on the tab itself rather than through the bar: the state changes, but the tab keeps the
    // blue it had while selected.
    item(2)->setState(State::disabled);
    EXPECT_EQ(item(2)->contentColor(), AppColors::appBlueColor());
    item(0)->setState(State::disabled);
    EXPECT_EQ(item(0)->contentColor(), QColor(128, 128, 128));

    // Selecting a tab gives the others the unselected state, disabled ones included, and only then
    // does tab 2 lose its blue.
    tabView->select(1);
    EXPECT_EQ(states(), (std::vector{State::notSelected, State::selected, State::notSelected}));
    EXPECT_EQ(item(2)->contentColor(), QColor(128, 128, 128));
}

TEST_F(CustomTabViewTest, AGoneDelegateIsNotCalled)
{
    auto* shortLived = new RecordingDelegate;
    tabView->setDelegate(shortLived);
    // Deleted without being detached, so the bar has to notice by itself that its delegate is
    // gone.
    delete shortLived;
    window.click(centreOf(0));
    // The click still selects the tab; only the report is dropped. The fixture's own delegate was
    // replaced above and must not hear of it either.
    EXPECT_EQ(item(0)->state(), State::selected);
    EXPECT_TRUE(delegate.tags.empty());
}
