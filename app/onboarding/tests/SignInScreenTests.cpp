/*
 * Drives a real login screen with synthetic clicks, keys and waiting time, and checks its layout,
 * slide timing, pictures, colours, button reports and gear menu. The fixture shows the screen
 * before each test and connects a delegate that writes presses down as strings, so reports can be
 * compared as a list, order included. Slide tests read the page index while the event loop runs
 * and time the changes with a clock, so they take several seconds.
 */
#include "app/onboarding/LoginViewController.h"

#include "app/controls/PageControl.h"
#include "app/controls/PageViewController.h"
#include "app/onboarding/PageView.h"
#include "app/onboarding/SignInButton.h"

#include "OrvelUI/views/OnScreenPicture.h"

#include "app/controls/tests/ControlTestSupport.h"

#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

class RecordingLoginDelegate : public QObject, public LoginViewControllerDelegate {
public:
    void signInPressed() override { presses.append(QStringLiteral("signIn")); }
    void privacyPressed() override { presses.append(QStringLiteral("privacy")); }
    void settingsPressed() override { presses.append(QStringLiteral("settings")); }
    // Grows in call order until a test clears it, so a comparison with the whole list also finds
    // reports that came twice or in the wrong order.
    QStringList presses;
};

class SignInScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_screen.setDelegate(&m_delegate);
        m_screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_screen));
    }

    int page() const { return m_screen.pageViewController()->selectedIndex(); }
    // Waits for the next page change and says after how long it came.
    std::chrono::milliseconds untilThePageChanges()
    {
        // Compared for inequality, not for a higher number, so the step from the last slide, 4,
        // back to 0 counts as a change too.
        const int shown = page();
        QElapsedTimer clock;
        clock.start();
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        // After the 6 s limit the returned time is about 6000 ms, which a comparison with 4000 ms
        // turns down as well.
        EXPECT_TRUE(processEventsUntil([&] { return page() != shown; }, 6s));
        return std::chrono::milliseconds(clock.elapsed());
    }
    static void expectNear(std::chrono::milliseconds actual, std::chrono::milliseconds expected)
    {
        // With 400 ms either way, an expected 4000 ms accepts 3600 to 4400, which leaves room for
        // a slow event loop but not for a missed or halved interval.
        EXPECT_NEAR(double(actual.count()), double(expected.count()), 400.0);
    }

    // Declared before the screen, which is given its address, so that it is destroyed after the
    // screen.
    RecordingLoginDelegate m_delegate;
    LoginViewController m_screen;
};

TEST_F(SignInScreenTest, TheScreenKeepsItsSizeAndPlacesTheButtonsAtTheBottom)
{
    EXPECT_EQ(m_screen.size(), QSize(345, 529));
    EXPECT_EQ(m_screen.gearButton()->geometry(), QRect(299, 10, 36, 36));
    const QRect signIn = m_screen.signInButton()->geometry();
    EXPECT_EQ(signIn.size(), QSize(205, 39));
    EXPECT_EQ(signIn.center().x(), m_screen.rect().center().x());
    const QRect privacy = m_screen.privacyButton()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge; the 10
    // is the gap between the buttons.
    EXPECT_EQ(privacy.top(), signIn.bottom() + 1 + 10);
    EXPECT_EQ(privacy.bottom() + 1, 529 - 36);
    EXPECT_EQ(m_screen.pageViewController()->viewControllers().size(), 5);
    EXPECT_EQ(m_screen.pageViewController()->height(), 244);
    const QLabel* description = m_screen.findChild<QLabel*>(QStringLiteral("loginDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->geometry().left(), 10);
    EXPECT_EQ(description->geometry().right() + 1, 345 - 10);
}

TEST_F(SignInScreenTest, SlidesAdvanceEveryFourSecondsAndWaitAFullIntervalAfterADotIsPicked)
{
    EXPECT_EQ(page(), 0);
    // This first change is not timed: its interval may have begun before SetUp had finished
    // waiting. The next wait starts right at a change, so it measures a whole interval.
    untilThePageChanges();
    EXPECT_EQ(page(), 1);
    expectNear(untilThePageChanges(), 4000ms);
    EXPECT_EQ(page(), 2);

    // Half an interval later the user picks the last slide.
    testing::processEventsFor(2s);
    PageControl* dots = m_screen.pageViewController()->pageControl();
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->indicatorRect(4).center().toPoint());
    ASSERT_EQ(page(), 4);
    // The click came about 2 s into an interval. A timer that kept its old beat would change the
    // slide after about 2000 ms, outside the tolerance.
    expectNear(untilThePageChanges(), 4000ms);
    EXPECT_EQ(page(), 0) << "after the last slide comes the first";
}

// The popover hidden and shown again: the screen comes back on the slide it
// left, with the dots on that slide, and the next one follows a whole interval
// after it returned.
TEST_F(SignInScreenTest, WhileHiddenTheSlidesWaitAndTheDotsStayOnTheSlideShown)
{
    PageControl* dots = m_screen.pageViewController()->pageControl();
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->indicatorRect(2).center().toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return !m_screen.pageViewController()->isTransitioning(); }));
    ASSERT_EQ(page(), 2);

    m_screen.hide();
    // Longer than a whole interval, so a timer still running while hidden would have moved the
    // slide on from 2.
    testing::processEventsFor(LoginViewController::slideInterval + 1500ms);
    m_screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_screen));
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(dots->selectedPage(), page());

    expectNear(untilThePageChanges(), 4000ms);
    ASSERT_TRUE(processEventsUntil([&] { return !m_screen.pageViewController()->isTransitioning(); }));
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(dots->selectedPage(), page());
}

// The slides' pictures that are not on screen, and all of them once the
// screen is closed, hold no pixels; the slide shown draws its own again.
TEST_F(SignInScreenTest, OnlyTheSlideOnScreenHoldsItsPicture)
{
    const auto pictureOf = [&](int index) {
        auto* slide = static_cast<PageView*>(m_screen.pageViewController()->viewControllers().at(index));
        return static_cast<OnScreenPicture*>(slide->imageView())->picture();
    };
    const auto drawn = [&] {
        QList<int> slides;
        for (int index = 0; index < 5; ++index) {
            if (!pictureOf(index).isNull())
                slides.append(index);
        }
        return slides;
    };
    // page() is read again on each pass, so a slide change during the wait does not spoil the
    // comparison.
    ASSERT_TRUE(processEventsUntil([&] { return drawn() == QList<int>{page()}; }));
    // Device independent, so 55 holds on scaled screens too: 110 pixel rows at a ratio of 2 give
    // 55.
    EXPECT_EQ(pictureOf(page()).deviceIndependentSize().height(), 55);

    m_screen.hide();
    // No events are processed after hide(), so the pictures must be let go within the call itself.
    EXPECT_EQ(drawn(), QList<int>{});
    m_screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_screen));
    EXPECT_EQ(drawn(), QList<int>{page()});
}

TEST_F(SignInScreenTest, ASlideShownSlidesItsContentInFromTheRightAndRestsOpaque)
{
    auto* second = dynamic_cast<PageView*>(m_screen.pageViewController()->viewControllers().at(1));
    ASSERT_NE(second, nullptr);
    const QPoint titleRest(10, 75);
    m_screen.pageViewController()->setSelectedIndex(1);
    // The picture rests at x 0, so an x above 0 shows that it has been moved to the right and its
    // way in has begun.
    ASSERT_TRUE(processEventsUntil([&] { return second->imageView()->x() > 0; }));
    const auto opacity = [](QWidget* view) {
        return static_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())->opacity();
    };
    EXPECT_LT(opacity(second->imageView()), 1.0);
    // The title settles first (0.4 s), the picture last (1.2 s).
    ASSERT_TRUE(processEventsUntil([&] { return second->titleView()->pos() == titleRest; }, 1s));
    EXPECT_GT(second->imageView()->x(), 0);
    ASSERT_TRUE(processEventsUntil([&] { return opacity(second->imageView()) == 1.0; }, 2s));
    EXPECT_EQ(opacity(second->titleView()), 1.0);
    // At rest: the picture in a band along the top, the description under the
    // title, the texts as far from the sides as the popover's other content.
    EXPECT_EQ(second->imageView()->geometry(), QRect(0, 0, 345, 55));
    EXPECT_EQ(second->titleView()->geometry(), QRect(10, 75, 325, 27));
    EXPECT_EQ(second->descriptionView()->geometry(), QRect(10, 102, 325, 72));
}

// The sign-in button's title is white on its orange in a light and in a dark
// palette, and the slides' dots show on the screen's background in both.
TEST_F(SignInScreenTest, TheButtonsTitleIsWhiteAndTheDotsShowInLightAndDarkPalettes)
{
    struct Case {
        const char* what;
        QPalette palette;
    } const cases[] = {{"light", testing::lightPalette()}, {"dark", testing::darkPalette()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_screen.setPalette(c.palette);
        QCoreApplication::processEvents();

        SignInButton* button = m_screen.signInButton();
        const QImage painted = button->grab(button->titleLabel()->geometry()).toImage();
        int white = 0;
        int dark = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QColor pixel = painted.pixelColor(x, y);
                // Mostly transparent pixels say nothing about the letters; a fully transparent
                // black one has lightness 0 and would count as dark.
                if (pixel.alpha() < 200)
                    continue;
                white += pixel.lightness() > 230 ? 1 : 0;
                dark += pixel.lightness() < 60 ? 1 : 0;
            }
        }
        EXPECT_GT(white, 20) << "white letters";
        EXPECT_EQ(dark, 0) << "no dark letters";

        const PageControl* dots = m_screen.pageViewController()->pageControl();
        const int other = dots->selectedPage() == 0 ? 1 : 0;
        const QPoint dot = dots->mapTo(&m_screen, dots->indicatorRect(other).center().toPoint());
        // One indicatorSize to the right of the dot's centre, a point that has to fall between two
        // dots to give the background.
        const QPoint gap = dot + QPoint(int(dots->indicatorSize()), 0);
        const QImage screen = m_screen.grab().toImage();
        const QColor shown = screen.pixelColor(dot);
        const QColor background = screen.pixelColor(gap);
        EXPECT_GE(std::abs(shown.lightness() - background.lightness()), 50)
            << qPrintable(shown.name()) << " on " << qPrintable(background.name());
    }
}

TEST_F(SignInScreenTest, TheButtonsReportToTheDelegateAndASignInCountsWhereverItIsReleased)
{
    QTest::mouseClick(m_screen.privacyButton(), Qt::LeftButton);
    SignInButton* signIn = m_screen.signInButton();
    // Pressed, dragged off and released outside.
    QTest::mousePress(signIn, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(signIn, Qt::LeftButton, {}, QPoint(400, -80));
    // A release without its press sends nothing.
    QTest::mouseRelease(signIn, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(m_delegate.presses, (QStringList{QStringLiteral("privacy"), QStringLiteral("signIn")}));
}

TEST_F(SignInScreenTest, TabRingsEachButtonItReachesAndSpacePressesIt)
{
    m_screen.activateWindow();
    // A widget has focus only in the active window, so the hasFocus() checks below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_screen));
    const QColor highlight = m_screen.palette().color(QPalette::Highlight);
    // The middle of the button's left edge, where the ring goes.
    const auto leftEdge = [&](QWidget* button) {
        return m_screen.grab().toImage().pixelColor(button->geometry().left() + 1, button->geometry().center().y());
    };
    const struct {
        QWidget* button;
        const char* press;
    } buttons[] = {{m_screen.signInButton(), "signIn"}, {m_screen.privacyButton(), "privacy"}};
    for (const auto& reached : buttons) {
        SCOPED_TRACE(reached.press);
        const QColor unringed = leftEdge(reached.button);
        // If the edge had the highlight colour without focus, finding it there later would prove
        // nothing.
        ASSERT_NE(unringed, highlight);
        // Tab goes to the widget in focus, or to the screen while there is none. The limit of 8
        // ends the loop if the button cannot be reached.
        for (int presses = 0; presses < 8 && !reached.button->hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m_screen, Qt::Key_Tab);
        ASSERT_TRUE(reached.button->hasFocus());
        EXPECT_EQ(leftEdge(reached.button), highlight);
        m_delegate.presses.clear();
        QTest::keyClick(reached.button, Qt::Key_Space);
        EXPECT_EQ(m_delegate.presses, QStringList{QString::fromLatin1(reached.press)});
    }
}

TEST_F(SignInScreenTest, TheGearMenuOpensTheSettingsWithoutAnAccountOrQuits)
{
    const auto openGearMenu = [&] {
        QTest::mouseClick(m_screen.gearButton(), Qt::LeftButton);
        EXPECT_TRUE(processEventsUntil([&] { return m_screen.gearMenu() && m_screen.gearMenu()->isVisible(); }));
        return m_screen.gearMenu()->actions();
    };
    QList<QAction*> items = openGearMenu();
    // Under the gear, inwards: the gear lies at the popover's right edge.
    const QPoint gearCorner = m_screen.gearButton()->mapToGlobal(QPoint(36, 36));
    // topRight() gives the last column inside the menu, hence the extra 1; (36, 36) is the corner
    // just past the 36 by 36 button.
    EXPECT_EQ(m_screen.gearMenu()->geometry().topRight() + QPoint(1, 0), gearCorner);
    QStringList titles;
    for (const QAction* item : items)
        titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    ASSERT_EQ(titles, (QStringList{QStringLiteral("Settings…"), QStringLiteral("-"), QStringLiteral("Quit Orvel")}));

    items.constFirst()->trigger();
    EXPECT_EQ(m_delegate.presses, QStringList{QStringLiteral("settings")});

    // trigger() runs the action without a click that would close the menu, so it is closed here
    // before the gear is pressed again.
    m_screen.gearMenu()->close();
    items = openGearMenu();
    // Quitting has an effect only on a running event loop, so the action is queued for exec()
    // below instead of being triggered here.
    QTimer::singleShot(0, items.constLast(), &QAction::trigger);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Code 7 tells the time limit from the menu's quit, for which exec() must return 0.
    giveUp.callOnTimeout([] { QCoreApplication::exit(7); });
    giveUp.start(5s);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace orvel
