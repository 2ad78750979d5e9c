/*
 * Checks the stack view, labels, menu titles, pop-up buttons, transparent window, appearance,
 * contrast and animation helpers through their state, geometry and painted pixels. Tests with
 * several variants walk a table and name the current row with SCOPED_TRACE, so a failure tells
 * which case broke. Where the outcome depends on layout, focus or painting, the widget is shown
 * first. The animation tests run the event loop themselves, because completion arrives there and
 * not during the call.
 */
#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/appearance/Contrast.h"
#include "OrvelUI/appearance/ViewAnimation.h"
#include "OrvelUI/controls/ControlFactory.h"
#include "OrvelUI/controls/MenuSectionTitle.h"
#include "OrvelUI/controls/StackView.h"

#include "TestWidgets.h"

#include "Platform/testing/EventLoop.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using orvel::testing::darkPalette;
using orvel::testing::lightPalette;
using orvel::testing::showAndExpose;

namespace {

// A menu value that passes itself to its base as template argument and supplies title(). It is an
// aggregate with a base class, so an initialiser starts with an empty pair of braces for the base,
// as in {{}, "Off", 10}.
struct Countdown : MenuItemObject<Countdown>
{
    QString title() const { return name; }

    QString name;
    int seconds = 0;
};

// Changes the Window role alone, the one the appearance tests vary; the other roles stay as in the
// default palette.
QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

TEST(StackView, ArrangesItsViewsInOrderWithTheSpacing)
{
    std::unique_ptr<StackView> column(StackView::vertical(3, {}));
    EXPECT_EQ(column->orientation(), Qt::Vertical);
    EXPECT_EQ(column->spacing(), 3);

    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    std::unique_ptr<StackView> row(StackView::horizontal(7, {first, second}));
    EXPECT_EQ(row->orientation(), Qt::Horizontal);
    EXPECT_EQ(row->arrangedSubviews(), (QList<QWidget*>{first, second}));

    // At its size hint the row has no spare width to share out, so the positions below depend only
    // on the labels and the spacing.
    row->resize(row->sizeHint());
    showAndExpose(*row);
    EXPECT_EQ(first->x(), 0) << "no margins";
    // QRect::right() is the last pixel inside, hence the extra 1: a first label 30 wide ends at
    // 29, and the second starts at 29 + 1 + 7 = 37.
    EXPECT_EQ(second->x(), first->geometry().right() + 1 + 7);
}

TEST(LabelTextField, ShowsMarkupLiterally)
{
    // A QLabel left at its automatic text format would take this text for markup and show a bold
    // name, so file names need the plain format.
    std::unique_ptr<QLabel> label(labelTextField(QStringLiteral("<b>name</b>.png")));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>name</b>.png"));
}

// Opens a real menu with a title row above an ordinary entry and counts the actions it triggers,
// which lets the tests measure the row as laid out and click on it.
class SectionTitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_menu.addAction(itemForTitle(QStringLiteral("me@example.com"), &m_menu));
        m_menu.addAction(QStringLiteral("Quit"));
        QObject::connect(&m_menu, &QMenu::triggered, [this] { ++m_triggered; });
        // Unlike exec(), popup() returns at once, so the test goes on while the menu is open.
        m_menu.popup(QPoint(200, 200));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_menu));
        m_title = m_menu.findChild<MenuSectionTitle*>();
        // A fatal failure here keeps the test body from running, so the tests can use m_title
        // without checking it for null.
        ASSERT_NE(m_title, nullptr);
    }

    QMenu m_menu;
    MenuSectionTitle* m_title = nullptr;
    int m_triggered = 0;
};

TEST_F(SectionTitleTest, ShowsAGreyTitleRowInTheMenu)
{
    EXPECT_EQ(m_title->text(), QStringLiteral("me@example.com"));
    EXPECT_EQ(m_title->height(), MenuSectionTitle::rowHeight);
    EXPECT_EQ(m_title->width(), m_menu.contentsRect().width()) << "the row spans the menu";
    const auto* label = m_title->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x(), MenuSectionTitle::sideMargin);
    // The pixels left over to the right of the label: in a row 200 wide whose label ends at pixel
    // 189, that is 200 - 189 - 1 = 10.
    EXPECT_EQ(m_title->width() - label->geometry().right() - 1, MenuSectionTitle::sideMargin);
    EXPECT_EQ(label->font().pixelSize(), MenuSectionTitle::fontPixelSize);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), systemGrayColor(m_menu.palette()));
}

TEST_F(SectionTitleTest, ClickingTheTitleDoesNothingAndKeepsTheMenuOpen)
{
    QTest::mouseClick(m_title, Qt::LeftButton);
    // Gives a close or trigger that was only queued by the click the chance to happen before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_menu.isVisible());
    EXPECT_EQ(m_triggered, 0);
}

TEST(PopupButton, HoldsTheEntriesInOrderAndHandsTheChosenValueToItsAction)
{
    QList<QVariant> chosen;
    const PopupAction action = [&chosen](const QVariant& value) { chosen.append(value); };
    // The two values differ in title and seconds, so the checks can tell both the shown text and
    // the carried value apart.
    const QList<Countdown> values{{{}, QStringLiteral("3 seconds"), 3}, {{}, QStringLiteral("5 seconds"), 5}};

    std::unique_ptr<QComboBox> button(popupButton(menuItems(values, action)));
    ASSERT_EQ(button->count(), 2);
    EXPECT_EQ(button->itemText(0), QStringLiteral("3 seconds"));
    EXPECT_EQ(button->itemText(1), QStringLiteral("5 seconds"));

    showAndExpose(*button);
    button->setFocus();
    // On the closed button the key steps from the first entry to the second, so the action should
    // receive the value with 5 seconds.
    QTest::keyClick(button.get(), Qt::Key_Down);

    // Exactly one value also shows that filling the button, which makes its first entry current,
    // does not run the action.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().value<Countdown>().seconds, 5);
    EXPECT_EQ(button->currentData().value<Countdown>().seconds, 5);
}

TEST(PopupButton, TextEntriesRepresentTheirTextAndEmptyListsGiveEmptyButtons)
{
    const QList<PopupItem> items = menuItems(QStringList{QStringLiteral("PNG"), QStringLiteral("JPEG")}, {});
    ASSERT_EQ(items.size(), 2);
    // A plain string has no value of its own behind it, so the text itself is what the action
    // would be handed.
    EXPECT_EQ(items[1].representedObject, QVariant(QStringLiteral("JPEG")));

    EXPECT_TRUE(menuItems(QList<Countdown>{}, {}).isEmpty());
    std::unique_ptr<QComboBox> empty(popupButton({}));
    EXPECT_EQ(empty->count(), 0);
}

// Equality looks at the title alone: 0 and 10 seconds under "Off" are equal. Entries that must be
// told apart therefore need different titles.
TEST(MenuItemObject, ValuesWithTheSameTitleAreEqual)
{
    EXPECT_EQ((Countdown{{}, QStringLiteral("Off"), 0}), (Countdown{{}, QStringLiteral("Off"), 10}));
    EXPECT_NE((Countdown{{}, QStringLiteral("Off"), 0}), (Countdown{{}, QStringLiteral("On"), 0}));
}

TEST(SectionTitle, ItsTitleStandsOutFromTheMenuInLightAndDarkPalettes)
{
    struct Case { const char* name; QPalette palette; };
    const Case cases[] = {{"light", lightPalette()}, {"dark", darkPalette()}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QMenu menu;
        menu.setPalette(test.palette);
        menu.addAction(itemForTitle(QStringLiteral("me@example.com"), &menu));
        menu.addAction(QStringLiteral("Quit"));
        menu.popup(QPoint(200, 200));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const auto* title = menu.findChild<MenuSectionTitle*>();
        ASSERT_NE(title, nullptr);
        const auto* label = title->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);

        // The menu's own paint beside the title's text.
        const QPoint besideTheText = title->mapTo(&menu, QPoint(title->width() - 2, title->height() / 2));
        // Read from the painted menu rather than its palette, since the style decides what is
        // really drawn behind the text.
        const QColor background = menu.grab().toImage().pixelColor(besideTheText);
        const QColor text = label->palette().color(QPalette::WindowText);
        EXPECT_GE(contrastRatio(text, background), minimumTextContrast)
            << text.name().toStdString() << " on " << background.name().toStdString();
    }
}

TEST(TransparentWindow, IsAFramelessWindowShowingOnlyItsContent)
{
    auto* content = new QLabel(QStringLiteral("content"));
    const QRect frame(120, 140, 220, 90);
    // The window becomes the parent of the content, as checked below, so it also deletes it and
    // the test must not.
    std::unique_ptr<QWidget> window(transparentWindow(frame, content));

    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));

    showAndExpose(*window);
    EXPECT_EQ(window->geometry(), frame);
    EXPECT_EQ(content->parentWidget(), window.get());
    // Child geometry is relative to the parent: the frame's position drops out and only its size
    // of 220 by 90 remains.
    EXPECT_EQ(content->geometry(), QRect(QPoint(0, 0), frame.size()));
}

TEST(Appearance, IsDarkWhenTheInheritedWindowColourIsDark)
{
    struct Case { const char* name; QColor window; bool dark; };
    // The two greys pin the switch: 127 of 255 is just under one half and counts as dark, 128 is
    // just over and counts as light.
    const Case cases[] = {
        {"light", QColor(236, 236, 236), false},
        {"dark", QColor(43, 43, 43), true},
        {"mid grey just below the middle", QColor(127, 127, 127), true},
        {"mid grey at the middle", QColor(128, 128, 128), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QWidget window;
        // The child sits two levels down and has no palette of its own, so the answer has to come
        // from the colour it inherits from the window.
        auto* child = new QWidget(new QWidget(&window));
        window.setPalette(paletteWithWindow(test.window));
        EXPECT_EQ(isDarkAppearance(*child), test.dark);
    }
}

TEST(Appearance, AViewWithTheOnePercentBackgroundKeepsTheLookOfItsPalette)
{
    struct Case { const char* name; QPalette palette; bool dark; };
    const Case cases[] = {{"light", lightPalette(), false}, {"dark", darkPalette(), true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QWidget window;
        window.setPalette(test.palette);
        auto* view = new QWidget(&window);
        auto* child = new QWidget(view);
        addOnePercentColorBackground(*view);
        EXPECT_EQ(isDarkAppearance(*view), test.dark);
        // The child is asked as well, because a palette changed on the view would be inherited by
        // it.
        EXPECT_EQ(isDarkAppearance(*child), test.dark);
    }
}

TEST(Appearance, OnePercentBackgroundIsBarelyVisible)
{
    QWidget window;
    window.setPalette(paletteWithWindow(Qt::white));
    window.setAutoFillBackground(true);
    window.resize(40, 40);
    auto* view = new QWidget(&window);
    // The view covers pixels 10 to 29 in each direction, so (2, 2) shows the bare window and (20,
    // 20) the covered part.
    view->setGeometry(10, 10, 20, 20);
    addOnePercentColorBackground(*view);
    showAndExpose(window);

    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
    const QColor covered = picture.pixelColor(20, 20);
    EXPECT_LT(covered.red(), 255);
    // One percent of black over white would give about 252. The bounds demand a visible trace,
    // below 255, yet leave room for rounding.
    EXPECT_GE(covered.red(), 251);
}

TEST(Contrast, RatesPairsOfColoursFromOneToTwentyOne)
{
    struct Case { const char* name; QColor first; QColor second; double ratio; };
    // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance. Black and white
    // give 1.05 / 0.05 = 21 in either order; pure red, with luminance 0.2126, gives 1.05 / 0.2626,
    // about 4.0, on white.
    const Case cases[] = {
        {"black on white", Qt::black, Qt::white, 21.0},
        {"white on black", Qt::white, Qt::black, 21.0},
        {"a colour on itself", QColor(232, 95, 64), QColor(232, 95, 64), 1.0},
        {"the lightest grey that passes on white", QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {"the darkest grey that fails on white", QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {"pure red on white", Qt::red, Qt::white, 4.0},
        {"pure green on black", Qt::green, Qt::black, 15.3},
        {"alpha is ignored", QColor(0, 0, 0, 10), Qt::white, 21.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_NEAR(contrastRatio(test.first, test.second), test.ratio, 0.01);
    }
    // These neighbouring greys fence in the limit: it must lie above 4.48 and at or below 4.54.
    EXPECT_LT(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), minimumTextContrast);
    EXPECT_GE(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), minimumTextContrast);
}

TEST(Contrast, ReadableTextColourKeepsWhatReadsAndMovesTheRestJustUntilItReads)
{
    struct Case { const char* name; QColor colour; QColor background; bool kept; };
    // A row marked as kept must come back unchanged; the others must be moved. darker(250) divides
    // the brightness by 2.5, turning 255 into 102, so that purple is (102, 0, 102).
    const Case cases[] = {
        {"the default link blue on a dark field", QColor(0x00, 0x00, 0xff), QColor(0x1e, 0x1e, 0x1e), false},
        {"the default link blue on white", QColor(0x00, 0x00, 0xff), Qt::white, true},
        {"a dark purple visited link on a dark field", QColor(0xff, 0x00, 0xff).darker(250), QColor(0x2b, 0x2b, 0x2b), false},
        {"a light grey on white", QColor(0xaa, 0xaa, 0xaa), Qt::white, false},
        {"yellow on white", Qt::yellow, Qt::white, false},
        {"black on black", Qt::black, Qt::black, false},
        {"a light blue on a dark field", QColor(0x8a, 0xb4, 0xf8), QColor(0x1e, 0x1e, 0x1e), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QColor readable = readableTextColour(test.colour, test.background);
        EXPECT_GE(contrastRatio(readable, test.background), minimumTextContrast);
        if (test.kept) {
            EXPECT_EQ(readable, test.colour);
            // A kept colour may be far above the minimum, as blue on white is with about 8.6, so
            // the upper bound below does not apply to it.
            continue;
        }
        // Moved no further than needed, and a coloured text keeps its hue.
        EXPECT_LT(contrastRatio(readable, test.background), minimumTextContrast + 1.0);
        // Greys, black and white have no hue to compare. The hues are compared as plain numbers
        // from 0 to 1, so a red case, whose hue can land on either side of the wrap, would need a
        // circular comparison.
        if (test.colour.hslSaturation() > 0 && readable != Qt::white && readable != Qt::black) {
            EXPECT_NEAR(readable.hslHueF(), test.colour.hslHueF(), 0.02);
        }
    }
}

TEST(ViewAnimation, EasesInAndOutByDefaultOverOneSecond)
{
    EXPECT_EQ(ViewAnimation::defaultAnimationDuration, 1000ms);
    const QEasingCurve curve = ViewAnimation::defaultAnimationTimingFunction();
    // The curve is symmetric about its middle: 0.1292 at a quarter and 1 - 0.1292 = 0.8708 at
    // three quarters. A linear curve would give 0.25 and 0.75.
    EXPECT_NEAR(curve.valueForProgress(0.25), 0.1292, 0.002);
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 0.002);
    EXPECT_NEAR(curve.valueForProgress(0.75), 0.8708, 0.002);
}

TEST(ViewAnimation, AnimatesEveryChangeToItsEndAndThenCompletesOnce)
{
    QWidget window;
    window.resize(300, 100);
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    int completions = 0;
    int callbacks = 0;

    QAbstractAnimation* group = ViewAnimation::animate(
        50ms, QEasingCurve(QEasingCurve::Linear),
        [&](ViewAnimation::AnimationContext& context) {
            ++callbacks;
            // The string names a Qt property of the widget, so a misspelt name is not caught by
            // the compiler.
            context.animate(first, "pos", QPoint(100, 10));
            context.animate(second, "pos", QPoint(20, 60));
        },
        [&completions] { ++completions; });

    EXPECT_EQ(callbacks, 1) << "the animations are set up before animate returns";
    ASSERT_NE(group, nullptr);
    // Both changes run side by side; one after the other they would take 100 milliseconds.
    EXPECT_EQ(group->duration(), 50);
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return completions > 0; }));
    EXPECT_EQ(first->pos(), QPoint(100, 10));
    EXPECT_EQ(second->pos(), QPoint(20, 60));
    // Keeps the loop turning a little longer, so that a second completion would be counted.
    orvel::testing::processEventsFor(20ms);
    EXPECT_EQ(completions, 1);
}

TEST(ViewAnimation, WithoutChangesCompletesOneTurnLater)
{
    int completions = 0;
    EXPECT_EQ(ViewAnimation::animate(ViewAnimation::defaultAnimationDuration,
                                     ViewAnimation::defaultAnimationTimingFunction(),
                                     [](ViewAnimation::AnimationContext&) {}, [&completions] { ++completions; }),
              nullptr);
    // Completion is left to the event loop even with nothing to animate, so a caller can finish
    // its own setup after animate returns, just as with a real animation.
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return completions == 1; }));
}
