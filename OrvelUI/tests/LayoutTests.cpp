/*
 * Pins child widgets inside a parent and compares their geometry, once a real layout pass has run,
 * with rectangles worked out by hand. The pinning calls return whether they took effect and
 * install a layout on the parent when needed, so the tests also look at the layout's item count
 * and size hint. In the fixture a test pins first and calls layOut afterwards, since layOut
 * insists on an existing layout. The last tests need no shown window and cover refusals and
 * deletion.
 */
#include "OrvelUI/layout/PinLayout.h"
#include "OrvelUI/layout/ViewLayout.h"

#include "TestWidgets.h"

#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A child with a known size hint.
class FixedHintView : public QWidget
{
public:
    FixedHintView(QSize hint, QWidget* parent) : QWidget(parent), m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// m_view is created with m_parent as its parent, so m_parent must stay declared first; it also
// deletes the view.
class ViewLayoutTest : public ::testing::Test
{
protected:
    // Shows the parent at the given size and lets its layout run.
    void layOut(QSize size)
    {
        ASSERT_NE(m_parent.layout(), nullptr);
        m_parent.resize(size);
        // The parent is shown on the first call only. Later calls in the same test just resize it.
        if (!m_parent.isVisible())
            orvel::testing::showAndExpose(m_parent);
        // Layout changes are handled through posted events. When the size is unchanged, as between
        // the cases of the table below, resize() triggers nothing and a new pin takes effect here.
        QCoreApplication::processEvents();
        // The window system or a minimum size could refuse the size asked for, and the expected
        // rectangles would then not apply.
        ASSERT_EQ(m_parent.size(), size);
    }

    QWidget m_parent;
    FixedHintView* m_view = new FixedHintView(QSize(40, 20), &m_parent);
};

} // namespace

// The view's hint is 40 × 20. Centred in 200 × 100 it starts at ((200 - 40) / 2, (100 - 20) / 2) =
// (80, 40). Naming both opposite sides stretches the view between them, while an axis with no side
// named keeps the hint and is centred, hence (0, 40, 200, 20) for leading and trailing.
TEST_F(ViewLayoutTest, PinsTheViewToTheParentAsAsked)
{
    struct Case
    {
        const char* name;
        std::function<bool(QWidget&)> place;
        QRect expected; // in a 200 × 100 parent
    };
    const Case cases[] = {
        {"fill", [](QWidget& view) { return matchParent(view); }, QRect(0, 0, 200, 100)},
        {"fill with edges", [](QWidget& view) { return matchParent(view, 10); }, QRect(10, 10, 180, 80)},
        {"centre", [](QWidget& view) { return centerInSuperview(view); }, QRect(80, 40, 40, 20)},
        {"top leading", [](QWidget& view) { return matchCornersToSuperview(view, {ViewCorner::top, ViewCorner::leading}); },
         QRect(0, 0, 40, 20)},
        {"bottom trailing",
         [](QWidget& view) { return matchCornersToSuperview(view, {ViewCorner::bottom, ViewCorner::trailing}); },
         QRect(160, 80, 40, 20)},
        {"leading and trailing",
         [](QWidget& view) { return matchCornersToSuperview(view, {ViewCorner::leading, ViewCorner::trailing}); },
         QRect(0, 40, 200, 20)},
    };
    // All cases use the same view and parent, so each placement has to replace the one before it.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(test.place(*m_view));
        layOut(QSize(200, 100));
        EXPECT_EQ(m_view->geometry(), test.expected);
    }
}

TEST_F(ViewLayoutTest, FollowsTheParentWhenItIsResized)
{
    ASSERT_TRUE(matchParent(*m_view, 10));
    layOut(QSize(200, 100));
    layOut(QSize(300, 50));
    // The 10 pixel edges stay fixed and the view takes up the change: 300 - 20 = 280 wide and 50 -
    // 20 = 30 high.
    EXPECT_EQ(m_view->geometry(), QRect(10, 10, 280, 30));
}

TEST_F(ViewLayoutTest, SeveralViewsMayCoverTheSameParent)
{
    auto* overlay = new FixedHintView(QSize(10, 10), &m_parent);
    ASSERT_TRUE(matchParent(*m_view));
    ASSERT_TRUE(centerInSuperview(*overlay));
    layOut(QSize(100, 100));
    EXPECT_EQ(m_view->geometry(), QRect(0, 0, 100, 100));
    // (100 - 10) / 2 = 45 on both axes. Pinned views overlap and do not push each other aside,
    // unlike items of a box layout.
    EXPECT_EQ(overlay->geometry(), QRect(45, 45, 10, 10));
    EXPECT_EQ(m_parent.layout()->count(), 2);
}

TEST_F(ViewLayoutTest, PinningAgainReplacesThePin)
{
    ASSERT_TRUE(matchParent(*m_view));
    ASSERT_TRUE(centerInSuperview(*m_view));
    layOut(QSize(200, 100));
    EXPECT_EQ(m_view->geometry(), QRect(80, 40, 40, 20));
    // A count of 2 would mean that the old pin is still there and competes for the same view.
    EXPECT_EQ(m_parent.layout()->count(), 1);
}

TEST_F(ViewLayoutTest, LeadingAndTrailingFollowTheLayoutDirection)
{
    m_parent.setLayoutDirection(Qt::RightToLeft);
    ASSERT_TRUE(matchCornersToSuperview(*m_view, {ViewCorner::top, ViewCorner::leading}));
    layOut(QSize(200, 100));
    // With right to left direction, leading is the right side: x = 200 - 40 = 160.
    EXPECT_EQ(m_view->geometry(), QRect(160, 0, 40, 20));
}

TEST_F(ViewLayoutTest, TheParentAsksForRoomForItsPinnedViews)
{
    ASSERT_TRUE(matchCornersToSuperview(*m_view, {ViewCorner::top, ViewCorner::leading}));
    auto* other = new FixedHintView(QSize(10, 50), &m_parent);
    ASSERT_TRUE(matchParent(*other, 5));
    // Since views overlap, the hint is the largest need per axis and not a sum. The first view
    // needs 40 × 20, the other 10 + 2 × 5 = 20 by 50 + 2 × 5 = 60, which gives 40 × 60.
    EXPECT_EQ(m_parent.layout()->sizeHint(), QSize(40, 60));
}

// Each refusal must return false and change nothing: an existing box layout stays in place and
// gains no item, and an empty set of corners does not even create a layout.
TEST(ViewLayout, DoesNothingWithoutAParentOrBesideAnotherLayout)
{
    QWidget orphan;
    EXPECT_FALSE(matchParent(orphan));
    EXPECT_FALSE(centerInSuperview(orphan));

    QWidget parent;
    auto* boxLayout = new QHBoxLayout(&parent);
    auto* view = new QWidget(&parent);
    EXPECT_FALSE(matchParent(*view, 4));
    EXPECT_EQ(parent.layout(), boxLayout);
    EXPECT_EQ(boxLayout->count(), 0);

    QWidget emptyCorners;
    auto* child = new QWidget(&emptyCorners);
    EXPECT_FALSE(matchCornersToSuperview(*child, {}));
    EXPECT_EQ(emptyCorners.layout(), nullptr);
}

TEST(ViewLayout, ADeletedViewLeavesTheLayout)
{
    QWidget parent;
    auto* view = new QWidget(&parent);
    ASSERT_TRUE(matchParent(*view));
    // Deletes the view directly, without unpinning it. The layout must drop its item, or it would
    // go on arranging a destroyed widget.
    delete view;
    EXPECT_EQ(parent.layout()->count(), 0);
}
