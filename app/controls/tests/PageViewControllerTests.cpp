/*
 * Checks a pager that slides between pages while keeping its indicators, its delegate and the
 * pages' own content animations in step. The test slides record the layout and animation calls
 * they receive, and a delegate records the indexes reported to it. Moving to another page changes
 * the index and tells the delegate at once, then runs a transition that ends in the event loop.
 * The tests therefore read the index straight away but wait before asking which page is shown.
 * Showing the window with pages set animates content too, so some tests clear the records first.
 */
#include "app/controls/AppColors.h"
#include "app/controls/PageViewController.h"
#include "app/controls/SlidePage.h"

#include "ControlTestSupport.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;
using orvel::testing::isNear;
using orvel::testing::processEventsUntil;

namespace {

// A slide page of one colour that records what is asked of its content.
class Slide : public QWidget, public SlidePage {
public:
    struct Animation {
        QWidget* view;
        QString key;
        qreal offset;
        std::chrono::milliseconds duration;
        // Compares the view by address along with the other fields, so a whole record can be
        // checked in one EXPECT_EQ, in which the order of the calls counts as well.
        bool operator==(const Animation&) const = default;
    };

    // The three content views are empty children owned by the slide. The tests ask which of them
    // is animated, not how they look.
    Slide(const QString& name, const QColor& color)
        : m_title(new QWidget(this))
        , m_description(new QWidget(this))
        , m_image(new QWidget(this))
    {
        setObjectName(name);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }

    QWidget* titleView() const override { return m_title; }
    QWidget* descriptionView() const override { return m_description; }
    QWidget* imageView() const override { return m_image; }
    void layoutContent() override { ++layouts; }
    void animate(QWidget* view, const QString& key, qreal offset, std::chrono::milliseconds duration) override
    {
        animations.push_back({view, key, offset, duration});
    }

    int layouts = 0;
    std::vector<Animation> animations;

private:
    QWidget* m_title;
    QWidget* m_description;
    QWidget* m_image;
};

// Appends instead of keeping the last index, so a test can tell one report from two, as in {1, 1}
// after a completed page change.
class RecordingDelegate : public QObject, public PageViewControllerDelegate {
public:
    std::vector<int> indexes;
    void pageViewControllerDidSelectPageAt(PageViewController*, int index) override { indexes.push_back(index); }
};

// Keeps the order of the list, so the result shows how the pager has arranged its pages.
QStringList namesOf(const QList<QWidget*>& pages)
{
    QStringList names;
    for (const QWidget* page : pages)
        names << page->objectName();
    return names;
}

// The sign-in slides A, B and C in a pager of 300 x 200, shown in a window.
class PageViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pager = new PageViewController(&window);
        pager->setGeometry(0, 0, 300, 200);
        pager->setDelegate(&delegate);
    }

    // Makes new slides on each call and points a, b and c at them, so slides from an earlier call
    // can no longer be reached through the fixture. Nothing in the fixture deletes a slide.
    void setSlides()
    {
        a = new Slide(QStringLiteral("A"), QColor(220, 60, 60));
        b = new Slide(QStringLiteral("B"), QColor(60, 180, 60));
        c = new Slide(QStringLiteral("C"), QColor(60, 60, 220));
        pager->setViewControllers({a, b, c});
    }

    // The transition needs a running event loop to advance. One that does not end is marked as a
    // failure here, before a later check reads a page that is still moving.
    void waitForTransition()
    {
        EXPECT_TRUE(processEventsUntil([this] { return !pager->isTransitioning(); }));
    }

    // A page counts as shown when it is visible and exactly fills the page area, which a page in
    // the middle of a slide does not. The names are joined, so two pages resting in the same place
    // would give "AB" and none an empty string; either fails the comparison.
    QString shownPage() const
    {
        QString shown;
        for (const QWidget* page : pager->viewControllers()) {
            if (page->isVisible() && page->geometry() == pager->pageArea()->rect())
                shown += page->objectName();
        }
        return shown;
    }

    HostWindow window{QSize(300, 200)};
    PageViewController* pager = nullptr;
    RecordingDelegate delegate;
    Slide* a = nullptr;
    Slide* b = nullptr;
    Slide* c = nullptr;
};

} // namespace

TEST_F(PageViewControllerTest, NextPageAfterTheLastWrapsToTheFirstAndPreviousStopsAtTheFirst)
{
    setSlides();
    window.showAndWait();
    pager->setSelectedIndex(2);
    waitForTransition();
    EXPECT_EQ(shownPage(), QStringLiteral("C"));
    EXPECT_TRUE(pager->isLastPage());
    // Drops the reports from getting to C, so that the list holds just the jump back.
    delegate.indexes.clear();

    pager->showNextPage();
    EXPECT_EQ(pager->selectedIndex(), 0);
    EXPECT_EQ(delegate.indexes, std::vector{0});
    EXPECT_TRUE(pager->isTransitioning()) << "the jump back slides";
    waitForTransition();
    EXPECT_EQ(shownPage(), QStringLiteral("A"));
    EXPECT_EQ(pager->pageControl()->selectedPage(), 0);

    delegate.indexes.clear();
    pager->showPreviousPage();
    EXPECT_EQ(pager->selectedIndex(), 0);
    EXPECT_TRUE(pager->isFirstPage());
    // The index has not moved and there is no transition to wait for, yet the request is reported
    // all the same.
    EXPECT_EQ(delegate.indexes, std::vector{0});
    EXPECT_EQ(shownPage(), QStringLiteral("A"));
}

TEST_F(PageViewControllerTest, ARightToLeftLayoutArrangesThePagesInReverseAndStartsOnTheFirst)
{
    // The direction is in place before the slides are handed over as A, B, C; the order read back
    // below is the reverse.
    pager->setLayoutDirection(Qt::RightToLeft);
    setSlides();
    window.showAndWait();
    EXPECT_EQ(namesOf(pager->viewControllers()), (QStringList{"C", "B", "A"}));
    // From right to left the first page has the highest index: A is at 2, and going to the next
    // page counts down through 1 to 0, where the last page sits.
    EXPECT_EQ(pager->selectedIndex(), 2);
    EXPECT_TRUE(pager->isFirstPage());
    EXPECT_EQ(shownPage(), QStringLiteral("A"));

    pager->showNextPage();
    waitForTransition();
    EXPECT_EQ(shownPage(), QStringLiteral("B"));
    pager->showNextPage();
    waitForTransition();
    EXPECT_EQ(shownPage(), QStringLiteral("C"));
    EXPECT_TRUE(pager->isLastPage());
    pager->showNextPage();
    EXPECT_EQ(pager->selectedIndex(), 0) << "no wrap from right to left";

    // A second reversal would give A, B, C and turn index 0, which is now the last page, into the
    // first.
    pager->reloadPages();
    EXPECT_EQ(namesOf(pager->viewControllers()), (QStringList{"C", "B", "A"})) << "reloading does not reverse again";
}

TEST_F(PageViewControllerTest, AfterATransitionTheOtherPagesRestAndTheShownPageSlidesItsContentIn)
{
    setSlides();
    window.showAndWait();
    // Showing the window has already slid A's content in. With that record emptied, the check
    // below proves that leaving A animates nothing on it.
    a->animations.clear();
    pager->showNextPage();
    waitForTransition();

    // The counters run from construction, so a count of one also means that neither setting the
    // slides nor showing the window asked for a layout. The page on show is left out, as its
    // content is being animated.
    EXPECT_EQ(a->layouts, 1);
    EXPECT_EQ(c->layouts, 1);
    EXPECT_EQ(b->layouts, 0);
    // The offset equals the pager's width of 300. The durations grow by 400 ms from view to view,
    // so the title settles first and the image last.
    const std::vector<Slide::Animation> expected{
        {b->titleView(), QStringLiteral("title"), 300, std::chrono::milliseconds(400)},
        {b->descriptionView(), QStringLiteral("desc"), 300, std::chrono::milliseconds(800)},
        {b->imageView(), QStringLiteral("image"), 300, std::chrono::milliseconds(1200)},
    };
    EXPECT_EQ(b->animations, expected);
    EXPECT_TRUE(a->animations.empty());
    EXPECT_EQ(delegate.indexes, (std::vector{1, 1})) << "told when asked and again on arrival";
}

TEST_F(PageViewControllerTest, TheFirstAppearanceAnimatesTheShownPageOnce)
{
    setSlides();
    window.showAndWait();
    // One entry for each content view. This is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(a->animations.size(), 3u);
    EXPECT_EQ(a->animations[0].offset, 300);
    // Hiding and showing the window again must not replay the entrance, so the count stays at 3.
    window.hide();
    window.showAndWait();
    EXPECT_EQ(a->animations.size(), 3u);
    EXPECT_TRUE(b->animations.empty());
}

TEST_F(PageViewControllerTest, WithoutPagesNothingAnimatesAndTheIndicatorsShowNothing)
{
    window.showAndWait();
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 0);
    EXPECT_TRUE(pager->isFirstPage());
    pager->showNextPage();
    EXPECT_EQ(pager->selectedIndex(), 0);
    // There is no page to go to, but the request is still reported, with the index left at 0.
    EXPECT_EQ(delegate.indexes, std::vector{0});
}

TEST_F(PageViewControllerTest, PickingAPageOnTheIndicatorsSlidesToItAndTellsTheOwner)
{
    int picked = 0;
    pager->setOnPageControlValueSelected([&] { ++picked; });
    setSlides();
    window.showAndWait();
    PageControl* dots = pager->pageControl();
    // The strip is as high as one indicator, 7, and starts 14 above the bottom edge, which leaves
    // 7 free below it.
    EXPECT_EQ(dots->geometry(), QRect(0, 200 - 14, 300, 7));
    EXPECT_EQ(dots->numberOfPages(), 3);
    EXPECT_EQ(dots->color(), AppColors::appOrangeColor(appearanceOf(*pager)));

    window.click(dots->mapTo(&window, dots->indicatorRect(2).center().toPoint()));
    EXPECT_EQ(pager->selectedIndex(), 2);
    EXPECT_EQ(picked, 1);
    // Read before the wait, so it holds the report of the request alone; arriving at the page adds
    // a second one.
    EXPECT_EQ(delegate.indexes, std::vector{2});
    waitForTransition();
    EXPECT_EQ(shownPage(), QStringLiteral("C"));
}

TEST_F(PageViewControllerTest, SwipingFollowsUserInteractionUntilThePagesAreSetAgain)
{
    setSlides();
    window.showAndWait();
    const auto swipeLeft = [this] {
        QWidget* area = pager->pageArea();
        const QPointF at(150, 100);
        // The pixel delta is empty and the angle delta is -120 across, which the pager takes as a
        // step to the next page. The event goes straight to the page area, so the real pointer
        // position plays no part.
        QWheelEvent swipe(at, area->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area, &swipe);
    };
    swipeLeft();
    EXPECT_EQ(pager->selectedIndex(), 1);
    // With the first slide finished, a running transition cannot be the reason why the next swipe
    // changes nothing.
    waitForTransition();

    pager->setUserInteractionEnabled(false);
    swipeLeft();
    EXPECT_EQ(pager->selectedIndex(), 1);

    setSlides();
    swipeLeft();
    EXPECT_EQ(pager->selectedIndex(), 1) << "two or more pages switch swiping back on";

    pager->setViewControllers({new Slide(QStringLiteral("Only"), Qt::white)});
    swipeLeft();
    EXPECT_EQ(pager->selectedIndex(), 0);
}

TEST_F(PageViewControllerTest, IndicatorsThatNeedThePointerShowOnlyWhileItIsOver)
{
    setSlides();
    window.showAndWait();
    // Starts with the pointer outside, so the indicators have to vanish as soon as the rule is
    // switched on.
    window.hoverAway();
    pager->setPageControlRequiresMouseOver(true);
    EXPECT_TRUE(pager->pageControl()->isHidden());
    window.hover(QPoint(150, 100));
    // The arrival of the pointer may take effect in a later pass of the event loop, so the change
    // is waited for.
    EXPECT_TRUE(processEventsUntil([&] { return !pager->pageControl()->isHidden(); }));
    window.hoverAway();
    EXPECT_TRUE(processEventsUntil([&] { return pager->pageControl()->isHidden(); }));

    pager->setPageControlRequiresMouseOver(false);
    EXPECT_FALSE(pager->pageControl()->isHidden());
}

TEST_F(PageViewControllerTest, IndicatorsBelowThePagesTakeABandThreeIndicatorsHigh)
{
    setSlides();
    window.showAndWait();
    EXPECT_EQ(pager->pageArea()->geometry(), QRect(0, 0, 300, 200));
    pager->setOverlayControls(false);
    // The band is three indicators of 7 high: 200 - 21 = 179.
    EXPECT_EQ(pager->pageArea()->geometry(), QRect(0, 0, 300, 179));
    // B is not the page on show but is resized as well; otherwise it would slide in at the old
    // height.
    EXPECT_EQ(b->size(), QSize(300, 179));
    pager->setOverlayControls(true);
    EXPECT_EQ(pager->pageArea()->height(), 200);

    pager->setOverlayControls(false);
    pager->setShowPageControl(false);
    // pageControl() is null while the indicators are off, so callers should fetch it anew and not
    // keep the pointer. Once they are back, the count of 3 must be there without the pages being
    // set again.
    EXPECT_EQ(pager->pageControl(), nullptr);
    EXPECT_EQ(pager->pageArea()->height(), 200) << "no indicators, no band";
    pager->setShowPageControl(true);
    ASSERT_NE(pager->pageControl(), nullptr);
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(pager->pageArea()->height(), 179);
}

TEST_F(PageViewControllerTest, PaintsTheBackgroundAndTheIndicatorsInTheTint)
{
    // No slides yet, because their own fill would cover the background at the sampled point.
    pager->setViewControllers({});
    pager->setBackgroundColor(QColor(30, 30, 30));
    window.showAndWait();
    EXPECT_TRUE(isNear(window.pixel(QPoint(150, 100)), QColor(30, 30, 30)));

    setSlides();
    pager->setTintColor(QColor(0, 200, 0));
    PageControl* dots = pager->pageControl();
    // The strip is 300 wide, so the row starts at (300 - 35) / 2 = 132.5 and the first dot is
    // centred on x 136.
    const QPoint selectedDot = dots->mapTo(&window, dots->indicatorRect(0).center().toPoint());
    EXPECT_TRUE(isNear(window.pixel(selectedDot), QColor(0, 200, 0))) << window.pixel(selectedDot);
}
