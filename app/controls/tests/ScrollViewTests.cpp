/*
 * Checks that a page can embed its content in a scroll view, that the wheel moves content taller
 * than the clip view, and that scrolling by wheel can be switched off. ScrollingPage puts the
 * scroll view and clip view into itself and then pins the content. The tests read geometry and
 * scroll bar values, and send wheel events to the widget meant to hear them. Where movement is
 * expected, they wait on the event loop for the bar's value to change.
 */
#include "app/controls/ScrollView.h"
#include "app/controls/ScrollableView.h"

#include "ControlTestSupport.h"

#include "Platform/testing/EventLoop.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;
using orvel::testing::processEventsUntil;

namespace {

// Content of a fixed height, as a list of rows would have.
class Content : public QWidget {
public:
    explicit Content(int height)
        : m_height(height)
    {
    }
    // The height reaches the layout through this hint: content made with 1000 ends up 1000 high,
    // while the width of 100 gives way to that of the clip view.
    QSize sizeHint() const override { return QSize(100, m_height); }

private:
    int m_height;
};

// A page that scrolls its content the way the settings pages do.
class ScrollingPage : public QWidget, public ScrollableView {
public:
    ScrollingPage(int bottomOffset, int contentHeight, QWidget* parent)
        : QWidget(parent)
        , m_scrollView(new ScrollView)
        , m_clipView(new QWidget)
        , m_content(new Content(contentHeight))
    {
        // Embedding makes the clip view the scroll view's viewport, and the content is pinned into
        // it afterwards. A negative bottomOffset keeps a band free at the bottom: with -35, a page
        // 400 high gets a scroll view of 365.
        embedInScrollView(this, m_scrollView, m_clipView, bottomOffset);
        pinDocumentView(m_content, m_scrollView, m_clipView);
    }

    ScrollView* scrollView() const override { return m_scrollView; }
    QWidget* clipView() const override { return m_clipView; }
    QWidget* content() const { return m_content; }

private:
    ScrollView* m_scrollView;
    QWidget* m_clipView;
    Content* m_content;
};

// Turns the wheel one notch down over the widget, which is where the scroll
// area hears it: its clip view, or a scroll bar.
void wheelDown(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered synchronously, so the event can live on the stack.
    QCoreApplication::sendEvent(widget, &wheel);
}

} // namespace

TEST(ScrollableView, TheScrollViewCoversTheViewLessTheBottomBand)
{
    HostWindow window(QSize(300, 400));
    auto* page = new ScrollingPage(-35, 100, &window);
    page->setGeometry(0, 0, 300, 400);
    window.showAndWait();
    EXPECT_EQ(page->scrollView()->geometry(), QRect(0, 0, 300, 365));
    EXPECT_EQ(page->scrollView()->viewport(), page->clipView());

    page->resize(250, 500);
    EXPECT_EQ(page->scrollView()->geometry(), QRect(0, 0, 250, 465));

    auto* flush = new ScrollingPage(0, 100, &window);
    flush->setGeometry(0, 0, 300, 400);
    // Added after the window was shown, and Qt keeps such a child hidden until it is shown itself.
    flush->show();
    EXPECT_EQ(flush->scrollView()->geometry(), QRect(0, 0, 300, 400));
}

TEST(ScrollableView, ContentTallerThanTheClipViewScrollsAndShorterContentStaysAtTheTop)
{
    HostWindow window(QSize(300, 400));
    auto* tall = new ScrollingPage(0, 1000, &window);
    tall->setGeometry(0, 0, 150, 400);
    auto* shortPage = new ScrollingPage(0, 120, &window);
    shortPage->setGeometry(150, 0, 150, 400);
    window.showAndWait();

    // The content keeps its height of 120 and is not stretched to the 400 of the page. Its width
    // is held against the clip view, since a scroll bar may take part of the 150.
    EXPECT_EQ(shortPage->content()->geometry(), QRect(0, 0, shortPage->clipView()->width(), 120));
    EXPECT_EQ(tall->content()->height(), 1000);
    EXPECT_EQ(tall->content()->width(), tall->clipView()->width());
    EXPECT_GT(tall->scrollView()->verticalScrollBar()->maximum(), 0);

    wheelDown(tall->clipView());
    EXPECT_TRUE(processEventsUntil([&] { return tall->scrollView()->verticalScrollBar()->value() > 0; }));
    EXPECT_LT(tall->content()->y(), 0);
    wheelDown(shortPage->clipView());
    EXPECT_EQ(shortPage->content()->y(), 0);
}

TEST(ScrollView, IgnoresTheWheelWhileScrollingIsSwitchedOff)
{
    HostWindow window(QSize(200, 200));
    auto* scrollView = new ScrollView(&window);
    scrollView->setGeometry(window.rect());
    scrollView->setWidget(new Content(2000));
    window.showAndWait();
    QScrollBar* bar = scrollView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    scrollView->setDisableScroll(true);
    // A scroll bar handles the wheel by itself, apart from the viewport, so both are tried. The
    // cast gives the two list entries one type, without which the loop would not compile.
    for (QWidget* under : {scrollView->viewport(), static_cast<QWidget*>(bar)}) {
        wheelDown(under);
        EXPECT_EQ(bar->value(), 0);
    }
    scrollView->verticalScrollBar()->setValue(30);
    EXPECT_EQ(bar->value(), 30) << "the owner still scrolls it in code";

    scrollView->setDisableScroll(false);
    wheelDown(scrollView->viewport());
    // The bar stands at 30 from the call above, so a larger value can come from the wheel alone.
    EXPECT_TRUE(processEventsUntil([&] { return bar->value() > 30; }));
}
