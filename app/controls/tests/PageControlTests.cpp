/*
 * Checks the page indicators from three sides: the rectangles worked out from bounds, indicator
 * size and page count, the pixels painted in a shown window, and the way mouse input changes the
 * selected page. The geometry tests use a control that is not shown. The others place one in a
 * HostWindow and find their points through indicatorRect(), so painting and hit testing are held
 * against the same rectangles. The selection follows the pointer at once, while the triggered
 * signal waits for the release.
 */
#include "app/controls/PageControl.h"

#include "ControlTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orvel;
using orvel::testing::HostWindow;
using orvel::testing::isNear;

TEST(PageControl, IndicatorsAreSquaresOneSizeApartCentredOnTheBounds)
{
    PageControl control;
    control.resize(200, 20);
    struct Case {
        int pages;
        std::vector<qreal> lefts;
    };
    // With gaps as wide as the squares, n pages take (2n - 1) * size. Three pages of size 7 take
    // 35, so the row starts at (200 - 35) / 2 = 82.5 and goes on in steps of 14. The top is (20 -
    // 7) / 2 = 6.5.
    const Case cases[] = {
        {3, {82.5, 96.5, 110.5}},
        {2, {89.5, 103.5}},
        {1, {96.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        control.setNumberOfPages(c.pages);
        for (int page = 0; page < c.pages; ++page)
            EXPECT_EQ(control.indicatorRect(page), QRectF(c.lefts[page], 6.5, 7, 7));
    }
}

TEST(PageControl, TheRowStaysCentredForAnyCountAndSize)
{
    PageControl control;
    // Odd bounds put the centre at (150.5, 20.5). A single indicator of size 12 then starts at
    // 144.5, so rounding to whole pixels would show up as a failure.
    control.resize(301, 41);
    for (qreal size : {5.0, 7.0, 12.0}) {
        control.setIndicatorSize(size);
        for (int pages = 1; pages <= 6; ++pages) {
            SCOPED_TRACE(::testing::Message() << pages << " pages of size " << size);
            control.setNumberOfPages(pages);
            const QRectF first = control.indicatorRect(0);
            const QRectF last = control.indicatorRect(pages - 1);
            // The middle between the row's outer edges. With one page, first and last are the same
            // rectangle and the loop over the steps below does not run.
            EXPECT_DOUBLE_EQ((first.left() + last.right()) / 2, 150.5);
            EXPECT_DOUBLE_EQ(first.center().y(), 20.5);
            for (int page = 1; page < pages; ++page)
                EXPECT_DOUBLE_EQ(control.indicatorRect(page).left() - control.indicatorRect(page - 1).left(), 2 * size);
        }
    }
}

namespace {

// The red and blue channels tell the three apart: both are high in the background, blue alone in
// the selected colour, red alone in the other.
const QColor background(250, 250, 250);
const QColor selectedColor(20, 90, 230);
const QColor otherColor(230, 40, 40);

// A control of 200 x 20 at (20, 30) in a shown window: with 3 pages its
// indicators' centres are at x 106, 120 and 134, y 40 of the window.
class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        control = new PageControl(&window);
        control->setGeometry(20, 30, 200, 20);
        control->setColor(selectedColor);
        control->setUnselectedColor(otherColor);
        control->setNumberOfPages(3);
        window.showAndWait();
    }

    // indicatorRect() is in the control's coordinates, while pixels and mouse input are addressed
    // in the window's. For page 0 of 3 the centre is 82.5 + 3.5 = 86, and the control's left edge
    // at 20 makes it 106.
    QPoint centreOf(int page) const
    {
        return control->mapTo(&window, control->indicatorRect(page).center().toPoint());
    }

    HostWindow window;
    PageControl* control = nullptr;
};

} // namespace

TEST_F(PageControlTest, DrawsTheSelectedPageInTheColourAndTheOthersByStyle)
{
    control->setSelectedPage(1);
    EXPECT_TRUE(isNear(window.pixel(centreOf(1)), selectedColor));
    EXPECT_TRUE(isNear(window.pixel(centreOf(0)), otherColor));
    EXPECT_TRUE(isNear(window.pixel(centreOf(2)), otherColor));
    // Indicator 0 ends at x 109.5 and the next one starts at 116.5, so x 113 is the middle of the
    // gap.
    EXPECT_TRUE(isNear(window.pixel(centreOf(0) + QPoint(7, 0)), background)) << "the gap between indicators";

    control->setStyle(PageControl::Style::circle);
    EXPECT_TRUE(isNear(window.pixel(centreOf(1)), selectedColor));
    EXPECT_TRUE(isNear(window.pixel(centreOf(0)), background)) << "an outline is hollow";
    const QRectF outline = control->indicatorRect(0);
    // Half a unit inside the left edge: 82.5 + 0.5 = 83, which is x 103 in the window, at the
    // height of the centre.
    const QPoint leftEdge = control->mapTo(&window, QPointF(outline.left() + 0.5, outline.center().y()).toPoint());
    const QColor edge = window.pixel(leftEdge);
    // A thin line may blend with the background, so the test asks for a tendency and not for an
    // exact colour. Red must fall below 250 - 40 = 210 and blue must exceed red; a blend of the
    // background with (230, 40, 40) could give neither.
    EXPECT_LT(edge.red(), background.red() - 40) << "the outline is drawn in the selected colour, not in red";
    EXPECT_GT(edge.blue(), edge.red());
}

// Unless told otherwise, the pages not selected show on the background of a
// light and of a dark palette alike.
TEST(PageControlLook, ThePagesNotSelectedStandOutFromLightAndDarkBackgrounds)
{
    struct Case {
        const char* what;
        QPalette palette;
    } const cases[] = {{"light", orvel::testing::lightPalette()}, {"dark", orvel::testing::darkPalette()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostWindow window;
        window.setPalette(c.palette);
        window.setAutoFillBackground(true);
        auto* control = new PageControl(&window);
        control->setGeometry(20, 30, 200, 20);
        control->setColor(selectedColor);
        control->setNumberOfPages(3);
        window.showAndWait();
        const QColor unselected = window.pixel(control->mapTo(&window, control->indicatorRect(0).center().toPoint()));
        EXPECT_GE(std::abs(unselected.lightness() - c.palette.color(QPalette::Window).lightness()), 50)
            << qPrintable(unselected.name());
    }
}

TEST_F(PageControlTest, DrawsNothingForFewerThanTwoPages)
{
    for (int pages : {0, 1}) {
        SCOPED_TRACE(pages);
        // A single page still has a rectangle, at x 96.5, so leaving it out is a rule of the
        // painting and not of the geometry.
        control->setNumberOfPages(pages);
        // Covers the whole area of the control. The ASSERT below stops at the first stray pixel,
        // where an EXPECT could report up to 4000.
        const QImage picture = window.grab(control->geometry()).toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_TRUE(isNear(picture.pixelColor(x, y), background)) << x << "," << y;
    }
}

TEST_F(PageControlTest, PressingAndDraggingFollowsThePointerAndTheReleaseReportsOnce)
{
    QSignalSpy triggered(control, &PageControl::triggered);
    window.press(centreOf(2));
    EXPECT_EQ(control->selectedPage(), 2);
    window.move(centreOf(1));
    EXPECT_EQ(control->selectedPage(), 1);
    window.move(centreOf(0));
    EXPECT_EQ(control->selectedPage(), 0);
    // Three pages have been selected in turn by now, but the signal is held back until the button
    // goes up.
    EXPECT_EQ(triggered.count(), 0);
    window.release(centreOf(0));
    EXPECT_EQ(control->selectedPage(), 0);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(isNear(window.pixel(centreOf(0)), selectedColor));
}

TEST_F(PageControlTest, AReleaseOutsideEveryIndicatorKeepsThePageAndStillReports)
{
    QSignalSpy triggered(control, &PageControl::triggered);
    control->setSelectedPage(1);
    const QPoint gap = centreOf(1) + QPoint(7, 0);
    // The second point is at x 5 of the control, far to the left of the row, which starts at 82.5.
    for (QPoint point : {gap, control->mapTo(&window, QPoint(5, 10))}) {
        window.click(point);
        EXPECT_EQ(control->selectedPage(), 1);
    }
    // The signal marks the end of a press and not a change of page, so a listener that cares about
    // changes has to compare selectedPage() itself.
    EXPECT_EQ(triggered.count(), 2);
}

TEST_F(PageControlTest, WithoutPagesOrWhileDisabledAClickDoesNothing)
{
    QSignalSpy triggered(control, &PageControl::triggered);
    control->setEnabled(false);
    window.click(centreOf(2));
    EXPECT_EQ(control->selectedPage(), 0);

    control->setEnabled(true);
    control->setNumberOfPages(0);
    // Selects at the middle of the control directly, since with no pages there is no indicator for
    // centreOf() to aim at.
    control->selectPage(QPointF(100, 10), true);
    EXPECT_EQ(control->selectedPage(), 0);
    EXPECT_EQ(triggered.count(), 0);
}
