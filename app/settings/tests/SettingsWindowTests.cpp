#include "app/gif/GIFConversionSettingsWindow.h"
#include "app/settings/AcknowledgmentsWindowController.h"
#include "app/settings/SettingsChildViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"

#include "SettingsTestSupport.h"

#include "app/testing/ChildTestExpectations.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {
namespace {

using testing::clickWithPointer;
using testing::processEventsFor;
using testing::processEventsUntil;

// The settings window with a blank form for each tab given; counts the forms
// it made.
class SettingsWindowTest : public ::testing::Test {
protected:
    void open(const QList<SettingsTab>& tabs)
    {
        QList<SettingsTabPage> pages;
        for (const SettingsTab tab : tabs)
            pages.append({tab, [this] {
                              ++m_formsMade;
                              return new SettingsChildViewController;
                          }});
        m_window = std::make_unique<SettingsWindowController>(pages);
        testing::showAndWait(m_window.get());
    }

    SettingsTabbedViewController& tabbed() const { return *m_window->tabbedViewController(); }
    CustomTabItem* item(SettingsTab tab) const
    {
        for (CustomTabItem* candidate : tabbed().customTabView()->items()) {
            if (candidate->tag() == static_cast<int>(tab))
                return candidate;
        }
        return nullptr;
    }
    // Clicks the tab's item and waits for its form.
    void clickTab(SettingsTab tab)
    {
        const int made = m_formsMade;
        clickWithPointer(item(tab));
        ASSERT_TRUE(processEventsUntil([&] { return m_formsMade == made + 1; })) << "the tab was not selected";
    }

    std::unique_ptr<SettingsWindowController> m_window;
    int m_formsMade = 0;
};

TEST_F(SettingsWindowTest, TheTabsShowInTheirOrderAndTheWindowOpensOnTheFirst)
{
    open({SettingsTab::advanced, SettingsTab::shortcuts, SettingsTab::general, SettingsTab::text, SettingsTab::menuBar,
          SettingsTab::screencasts, SettingsTab::screenshots});

    QStringList titles;
    QList<int> tags;
    for (CustomTabItem* tab : tabbed().customTabView()->items()) {
        titles.append(tab->text());
        tags.append(tab->tag());
    }
    EXPECT_EQ(titles, QStringList({"General", "Captures list", "Screenshots", "Screencasts", "Shortcuts", "Text", "Advanced"}));
    EXPECT_EQ(tags, QList<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(item(SettingsTab::general)->state(), CustomTabItemState::selected);
    EXPECT_EQ(m_formsMade, 1);
    EXPECT_EQ(m_window->size(), QSize(500, 430));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Settings"));
}

TEST_F(SettingsWindowTest, EachSelectionShowsANewFormInPlaceOfTheOld)
{
    open({SettingsTab::general, SettingsTab::text});
    QPointer<SettingsChildViewController> first = tabbed().childViewController();

    clickTab(SettingsTab::text);
    EXPECT_TRUE(first.isNull()) << "only the selected tab's form exists";
    QPointer<SettingsChildViewController> text = tabbed().childViewController();
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(m_window->height(), 325);

    // Selecting the shown tab again reads the settings afresh in a new form.
    clickTab(SettingsTab::text);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(m_formsMade, 3);
}

TEST_F(SettingsWindowTest, TabsThatAreNotOfferedAreIgnored)
{
    open({SettingsTab::general});
    SettingsChildViewController* shown = tabbed().childViewController();
    QSignalSpy selections(&tabbed(), &SettingsTabbedViewController::tabSelected);

    for (const int tag : {static_cast<int>(SettingsTab::shortcuts), 7, -1})
        tabbed().customTabViewDidSelectItemWithTag(tabbed().customTabView(), tag);

    EXPECT_EQ(tabbed().childViewController(), shown);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(m_window->height(), 430);
}

TEST_F(SettingsWindowTest, TabBringsTheKeyboardToTheTabsWhoseArrowsShowEveryTab)
{
    open({SettingsTab::general, SettingsTab::text, SettingsTab::advanced});
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWindow* window = m_window->windowHandle();
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(tabbed().customTabView()->hasFocus());

    struct Step {
        Qt::Key key;
        SettingsTab shown;
        int formsMade;
    };
    // At either end the keys keep the tab shown, without making its form anew.
    for (const Step& step : {Step{Qt::Key_Right, SettingsTab::text, 2}, Step{Qt::Key_Right, SettingsTab::advanced, 3},
                             Step{Qt::Key_Right, SettingsTab::advanced, 3}, Step{Qt::Key_Left, SettingsTab::text, 4},
                             Step{Qt::Key_Home, SettingsTab::general, 5}, Step{Qt::Key_Up, SettingsTab::general, 5},
                             Step{Qt::Key_End, SettingsTab::advanced, 6}}) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(window, step.key);
        EXPECT_EQ(item(step.shown)->state(), CustomTabItemState::selected);
        EXPECT_EQ(m_formsMade, step.formsMade);
        EXPECT_TRUE(m_window->isVisible());
    }
}

// A taller tab keeps the window's top edge where it is, unless its bottom
// would come closer than 50 to the screen's bottom: then the bottom stops
// there and the window grows upwards.
TEST_F(SettingsWindowTest, ATallerTabKeepsTheTopEdgeUnlessTheBottomWouldNearTheScreensBottom)
{
    open({SettingsTab::general, SettingsTab::shortcuts});
    const QRect screen = m_window->screen()->geometry();
    const int lowestBottom = screen.bottom() + 1 - SettingsWindowController::minimumBottomDistance;
    struct Case {
        const char* name;
        int top;
        int expectedTop;
    };
    const Case cases[] = {
        {"room below", screen.top() + 100, screen.top() + 100},
        {"the bottom exactly at the limit", lowestBottom - 800, lowestBottom - 800},
        {"the bottom one past the limit", lowestBottom - 799, lowestBottom - 800},
        {"low on the screen", lowestBottom - 430, lowestBottom - 800},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clickTab(SettingsTab::general);
        m_window->move(m_window->x(), test.top);
        ASSERT_TRUE(processEventsUntil([&] { return m_window->geometry().top() == test.top; }));

        clickTab(SettingsTab::shortcuts);

        EXPECT_EQ(m_window->geometry(), QRect(m_window->x(), test.expectedTop, 500, 800));
    }

    // Back to a shorter tab the top edge stays.
    const int top = m_window->geometry().top();
    clickTab(SettingsTab::general);
    EXPECT_EQ(m_window->geometry().top(), top);
    EXPECT_EQ(m_window->height(), 430);
}

class QuietDock final : public DockService {
public:
    ActivationPolicy activationPolicy() const override { return ActivationPolicy::accessory; }
    void showInDock() override {}
    void hideFromDock() override {}
};

// Opened as the application opens it, centred on the screen, the window
// leaves room below for its tallest tab: going through the tabs, the tab
// bar stays where the pointer found it, so that a click meant for the next
// tab reaches that tab.
TEST_F(SettingsWindowTest, OpenedByTheApplicationItKeepsItsTopAndTabBarWhereTheyAreThroughEveryTab)
{
    ServiceContainer::shared().registerInstance<DockService>(QStringLiteral("dockService"),
                                                             std::make_shared<QuietDock>());
    const QList<SettingsTab> tabs{SettingsTab::general,     SettingsTab::menuBar,   SettingsTab::screenshots,
                                  SettingsTab::screencasts, SettingsTab::shortcuts, SettingsTab::text,
                                  SettingsTab::advanced};
    QList<SettingsTabPage> pages;
    for (const SettingsTab tab : tabs)
        pages.append({tab, [this] {
                          ++m_formsMade;
                          return new SettingsChildViewController;
                      }});
    m_window = std::make_unique<SettingsWindowController>(pages);
    QScreen* screen = QGuiApplication::primaryScreen();
    m_window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt, screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const int top = m_window->geometry().top();
    ASSERT_GT(top, screen->availableGeometry().top());

    for (const SettingsTab tab : {SettingsTab::shortcuts, SettingsTab::text, SettingsTab::general,
                                  SettingsTab::shortcuts, SettingsTab::advanced}) {
        SCOPED_TRACE(settingsTabTitle(tab).toStdString());
        const QPoint itemOnScreen = item(tab)->mapToGlobal(item(tab)->rect().center());
        clickTab(tab);
        EXPECT_EQ(m_window->height(), settingsTabFrameHeight(tab));
        EXPECT_EQ(m_window->geometry().top(), top);
        EXPECT_EQ(item(tab)->mapToGlobal(item(tab)->rect().center()), itemOnScreen);
        EXPECT_LE(m_window->geometry().bottom() + 1,
                  screen->geometry().bottom() + 1 - SettingsWindowController::minimumBottomDistance);
    }
}

// The application's seven tabs, each a blank form nearly as tall as its tab.
QList<SettingsTabPage> tallBlankPages(int& formsMade)
{
    QList<SettingsTabPage> pages;
    for (const SettingsTab tab : {SettingsTab::general, SettingsTab::menuBar, SettingsTab::screenshots,
                                  SettingsTab::screencasts, SettingsTab::shortcuts, SettingsTab::text,
                                  SettingsTab::advanced})
        pages.append({tab, [tab, &formsMade] {
                          ++formsMade;
                          auto* form = new SettingsChildViewController;
                          form->setMinimumHeight(settingsTabFrameHeight(tab) - 100);
                          return form;
                      }});
    return pages;
}

// On a laptop's screen under a window manager, opened as the application
// opens it, the window with its title bar stays on the screen's available
// area, its top edge still, through every tab; the tallest form scrolls.
TEST_F(SettingsWindowTest, DISABLED_OnASmallScreenTheWholeWindowStaysOnTheScreenThroughEveryTab)
{
    ServiceContainer::shared().registerInstance<DockService>(QStringLiteral("dockService"),
                                                             std::make_shared<QuietDock>());
    m_window = std::make_unique<SettingsWindowController>(tallBlankPages(m_formsMade));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_LT(screen->availableGeometry().height(), settingsTabFrameHeight(SettingsTab::shortcuts));
    m_window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt, screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // The frame as the window manager last told it, as the window itself
    // reads it: a widget's own frame geometry is taken at its last move or
    // resize, and the window manager may frame the window where it already
    // was, without either.
    const QWindow& shown = *m_window->windowHandle();
    ASSERT_TRUE(processEventsUntil([&] { return shown.frameGeometry().top() < shown.geometry().top(); },
                                   std::chrono::seconds(20)))
        << "the window manager framed no title bar";
    const QRect available = screen->availableGeometry();
    const int top = shown.frameGeometry().top();
    EXPECT_TRUE(available.contains(shown.frameGeometry())) << "opened";

    for (const SettingsTab tab : {SettingsTab::shortcuts, SettingsTab::text, SettingsTab::general,
                                  SettingsTab::shortcuts, SettingsTab::screencasts}) {
        SCOPED_TRACE(settingsTabTitle(tab).toStdString());
        clickTab(tab);
        const int height = std::min(settingsTabFrameHeight(tab), available.height());
        EXPECT_TRUE(processEventsUntil([&] {
            return available.contains(shown.frameGeometry()) && shown.frameGeometry().top() == top;
        })) << "the frame lies at " << shown.frameGeometry().top() << ", " << shown.frameGeometry().height()
            << " high, in " << available.top() << " to " << available.bottom() + 1;
        EXPECT_LE(m_window->height(), height);
        const auto* scroller = tabbed().findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(scroller, nullptr);
        if (tab == SettingsTab::shortcuts)
            EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the tallest form scrolls";
    }
}

TEST_F(SettingsWindowTest, OnASmallScreenTheWholeWindowStaysOnTheScreenThroughEveryTab)
{
    testing::PrivateDesktop::Options options;
    options.screenSize = QSize(1366, 768);
    options.tray = true;
    const testing::PrivateDesktop desktop(options);
    ASSERT_TRUE(desktop.isRunning());
    testing::expectChildTestPasses(
        QStringLiteral("SettingsWindowTest.DISABLED_OnASmallScreenTheWholeWindowStaysOnTheScreenThroughEveryTab"),
        desktop.environment());
}

// An Escape on an open drop-down list closes the list alone; the next one
// closes the window.
TEST_F(SettingsWindowTest, EscapeOnAnOpenListClosesTheListOnly)
{
    QPointer<QComboBox> list;
    m_window = std::make_unique<SettingsWindowController>(QList<SettingsTabPage>{{SettingsTab::screencasts, [&list] {
        auto* form = new SettingsChildViewController;
        list = new QComboBox(form);
        list->addItems({QStringLiteral("None"), QStringLiteral("3 seconds")});
        form->layout()->addWidget(list);
        return form;
    }}});
    testing::showAndWait(m_window.get());
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_NE(list, nullptr);
    list->showPopup();
    QWidget* popup = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        popup = QApplication::activePopupWidget();
        return popup && popup->isVisible();
    }));

    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(m_window->isVisible());

    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !m_window->isVisible(); }));
}

// What a window asks of the window manager, as another X client reads it.
struct HintsAsRead {
    // _MOTIF_WM_HINTS: the functions and decorations, when the window names them.
    std::optional<quint32> functions;
    quint32 decorations = 0;
    QString type;
    QString minimumSize;
    QString maximumSize;
    // What the window manager lets people do with the window, once it has
    // taken it in.
    QStringList allowedActions;
};

HintsAsRead hintsAsRead(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                          QStringLiteral("WM_NORMAL_HINTS"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    EXPECT_TRUE(xprop.waitForFinished());
    const QString properties = QString::fromUtf8(xprop.readAllStandardOutput());
    const auto captured = [&](const char* pattern) {
        return QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption)
            .match(properties)
            .captured(1);
    };
    HintsAsRead hints;
    const QStringList motif = captured(R"(^_MOTIF_WM_HINTS\S* = (.*)$)").split(QStringLiteral(", "));
    constexpr quint32 functionsNamed = 1;
    if (motif.size() >= 3) {
        if (motif.at(0).toUInt(nullptr, 16) & functionsNamed)
            hints.functions = motif.at(1).toUInt(nullptr, 16);
        hints.decorations = motif.at(2).toUInt(nullptr, 16);
    }
    hints.type = captured(R"(^_NET_WM_WINDOW_TYPE\S* = (\w+))");
    hints.minimumSize = captured(R"(minimum size: (\d+ by \d+))");
    hints.maximumSize = captured(R"(maximum size: (\d+ by \d+))");
    hints.allowedActions = captured(R"(^_NET_WM_ALLOWED_ACTIONS\S* = (.*)$)").split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return hints;
}

struct FixedSizeWindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* type;
};

void PrintTo(const FixedSizeWindowCase& window, std::ostream* stream)
{
    *stream << window.name;
}

class FixedSizeWindowTest : public ::testing::TestWithParam<FixedSizeWindowCase> {};

// Xfwm4, KWin and Mutter read these: a window that keeps its size asks for a
// title and a close button, and nothing to minimise or maximise it with; its
// least and greatest sizes being the same take resizing away.
TEST_P(FixedSizeWindowTest, AsksTheWindowManagerForATitleAndACloseButtonOnly)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    testing::showAndWait(window.get());
    const HintsAsRead hints = hintsAsRead(*window);

    constexpr quint32 everyFunction = 1, move = 4, minimise = 8, maximise = 16, close = 32;
    ASSERT_TRUE(hints.functions) << "the window names no functions, so it gets them all";
    EXPECT_EQ(*hints.functions & (everyFunction | move | minimise | maximise | close), move | close);
    constexpr quint32 everyDecoration = 1, titleBar = 8, minimiseButton = 32, maximiseButton = 64;
    EXPECT_EQ(hints.decorations & (everyDecoration | titleBar | minimiseButton | maximiseButton), titleBar);
    EXPECT_EQ(hints.type, QLatin1String(GetParam().type));
    EXPECT_FALSE(hints.minimumSize.isEmpty());
    EXPECT_EQ(hints.maximumSize, hints.minimumSize);
}

// Inside a desktop of its own with openbox (see below), which offers no
// resizing or maximising to a window of fixed size, and keeps minimising and
// full screen on every normal window and dialog by its own rule (its title
// bar then shows the maximise button too, disabled, between the minimise
// button and the close button). The window takes the keyboard focus and
// keeps its size in the frame.
TEST_P(FixedSizeWindowTest, DISABLED_OpenboxOffersNeitherResizingNorMaximising)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    testing::showAndWait(window.get());
    const QSize size = window->size();
    HintsAsRead hints;
    ASSERT_TRUE(processEventsUntil([&] {
        hints = hintsAsRead(*window);
        return !hints.allowedActions.isEmpty();
    })) << "openbox did not take the window in";

    EXPECT_TRUE(hints.allowedActions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
    EXPECT_TRUE(hints.allowedActions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")));
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE(hints.allowedActions.contains(QLatin1String(action))) << action;
    EXPECT_TRUE(processEventsUntil([&] { return window->isActiveWindow(); })) << "openbox did not give it the focus";
    EXPECT_EQ(window->size(), size);
}

// As a settings or information window closes on Linux desktops, whichever
// of its widgets has the focus.
TEST_P(FixedSizeWindowTest, ClosesOnEscapeAndOnCtrlW)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
        std::unique_ptr<QWidget> window = GetParam().make();
        testing::showAndWait(window.get());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Some of them delete themselves once closed.
        const QPointer<QWidget> open = window.get();
        QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(processEventsUntil([&] { return !open || !open->isVisible(); }))
            << QKeySequence(key).toString().toStdString() << " left the window open";
        if (!open)
            (void)window.release();
    }
}

TEST_P(FixedSizeWindowTest, OpenboxOffersNeitherResizingNorMaximising)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("Windows/FixedSizeWindowTest.DISABLED_OpenboxOffersNeitherResizingNorMaximising/")
        + QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FixedSizeWindowTest,
    ::testing::Values(
        FixedSizeWindowCase{"settings",
                            [] {
                                return std::make_unique<SettingsWindowController>(QList<SettingsTabPage>{
                                    {SettingsTab::general, [] { return new SettingsChildViewController; }}});
                            },
                            "_NET_WM_WINDOW_TYPE_NORMAL"},
        FixedSizeWindowCase{"acknowledgements",
                            [] { return std::make_unique<AcknowledgmentsWindowController>(
                                AcknowledgmentsWindowController::installedLicensesPath()); },
                            "_NET_WM_WINDOW_TYPE_NORMAL"},
        FixedSizeWindowCase{"convertToGIF", [] { return std::make_unique<GIFConversionSettingsWindow>(15, 1); },
                            "_NET_WM_WINDOW_TYPE_DIALOG"}),
    [](const ::testing::TestParamInfo<FixedSizeWindowCase>& window) { return std::string(window.param.name); });

} // namespace
} // namespace orvel
