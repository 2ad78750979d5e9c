/*
 * Drives the views with real mouse, wheel and show events on a live display and judges them from
 * outside. List and scroll views are checked by what reaches an enclosing widget, by the selection
 * and by scroll bar values; image views by pixels grabbed at points worked out from the sizes. The
 * fixtures build a window of fixed size first, because those points depend on it. Most checks pair
 * a case where something happens with one where it must not, so that an event that never arrived
 * cannot pass for correct handling.
 */
#include "OrvelUI/views/CollectionView.h"
#include "OrvelUI/views/ExtendedScrollView.h"
#include "OrvelUI/views/ImageAspectFillView.h"
#include "OrvelUI/views/OnScreenPicture.h"
#include "OrvelUI/views/SpacerView.h"

#include "TestWidgets.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QStringListModel>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::filledImage;
using orvel::testing::pixelOf;
using orvel::testing::showAndExpose;

namespace {

// A window that records the mouse presses and context-menu requests that
// reach it.
class RecordingWindow : public QWidget
{
public:
    int presses = 0;
    int contextMenus = 0;

protected:
    // Leaves the event accepted, so a press that climbs this far ends here and is counted once.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

// Three rows in a view that covers the upper 200 pixels of the window, of which the middle row
// alone has a menu.
class CollectionViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(300, 300);
        m_model.setStringList({QStringLiteral("first.png"), QStringLiteral("second.mp4"), QStringLiteral("third.gif")});
        m_view = new CollectionView(&m_window);
        m_view->setGeometry(0, 0, 300, 200);
        m_view->setModel(&m_model);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Counts before it answers, so a test can tell an item without a menu from a provider that
        // was never asked.
        m_view->setItemMenuProvider([this](const QModelIndex& index) -> QMenu* {
            ++m_menuRequests;
            return index.row() == 1 ? &m_secondItemMenu : nullptr;
        });
        m_secondItemMenu.addAction(QStringLiteral("Copy"));
        showAndExpose(m_window);
    }

    // An open popup takes the mouse and keyboard input of the application, so it is closed before
    // the window below it is destroyed.
    void TearDown() override { m_secondItemMenu.hide(); }

    QPoint itemPoint(int row) const { return m_view->visualRect(m_model.index(row)).center(); }
    // Low in the 200-high view, beneath the three one-line rows at its top.
    QPoint backgroundPoint() const { return QPoint(150, 180); }

    void click(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // An item view gets its mouse input through the viewport, and visualRect uses the
        // viewport's coordinates too, so the points need no mapping.
        QTest::mouseClick(m_view->viewport(), button, modifiers, point);
        // The window system follows a right press with a context-menu request.
        QCoreApplication::processEvents();
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
            rows.append(index.row());
        // The selection model promises no order for its indexes; sorting lets the tests compare
        // plain lists.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    RecordingWindow m_window;
    QStringListModel m_model;
    QMenu m_secondItemMenu;
    // A child of m_window, which deletes it.
    CollectionView* m_view = nullptr;
    int m_menuRequests = 0;
};

} // namespace

TEST_F(CollectionViewTest, ARightClickOnAnItemShowsItsMenuAndKeepsTheSelection)
{
    click(Qt::LeftButton, itemPoint(0));
    // Row 0 has to be selected first: a view that selected on a right click would then show row 1
    // instead.
    ASSERT_EQ(selectedRows(), QList<int>{0});

    click(Qt::RightButton, itemPoint(1));

    EXPECT_TRUE(m_secondItemMenu.isVisible());
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_FALSE(m_view->leftMouseButtonDown());
}

TEST_F(CollectionViewTest, ARightClickShowsNoMenuForAnItemWithoutOneNorBetweenItems)
{
    click(Qt::RightButton, itemPoint(0));
    EXPECT_EQ(m_menuRequests, 1);
    // The click on row 0 asked the provider, got null and passed the request to the window. This
    // one has no index, so the provider is not asked, yet the window still receives its second
    // request.
    click(Qt::RightButton, backgroundPoint());
    EXPECT_EQ(m_menuRequests, 1) << "no item, no menu to ask for";
    EXPECT_FALSE(m_secondItemMenu.isVisible());
    EXPECT_EQ(m_window.contextMenus, 2) << "the parent may offer a menu of its own";
}

// Extended selection gives Control its toggling: the rows go from 0 to 0 and 2, then to 2 alone.
TEST_F(CollectionViewTest, ControlClickTogglesTheSelectionInsteadOfOpeningAMenu)
{
    click(Qt::LeftButton, itemPoint(0));
    click(Qt::LeftButton, itemPoint(2), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 2}));
    click(Qt::LeftButton, itemPoint(0), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_EQ(m_menuRequests, 0);
}

TEST_F(CollectionViewTest, APressOnTheBackgroundGoesToTheParentAndKeepsTheSelection)
{
    click(Qt::LeftButton, itemPoint(1));
    // QListView itself would clear an extended selection on such a press, so row 1 staying
    // selected shows that the press was passed on before reaching it.
    click(Qt::LeftButton, backgroundPoint());
    EXPECT_EQ(m_window.presses, 1);
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_FALSE(m_view->leftMouseButtonDown());
}

TEST_F(CollectionViewTest, TheLeftButtonIsDownFromAPressOnAnItemToTheRelease)
{
    // Press and release are sent apart, since click() would leave no moment to read the flag in
    // between.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, itemPoint(1));
    EXPECT_TRUE(m_view->leftMouseButtonDown());
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, itemPoint(1));
    EXPECT_FALSE(m_view->leftMouseButtonDown());
}

namespace {

// One scroll area inside another, both with content 1000 high and so with room to scroll. If the
// outer one could not move, its staying at 0 would prove nothing about the inner one.
class ExtendedScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(300, 300);
        m_outer = new QScrollArea(&m_window);
        m_outer->setGeometry(0, 0, 300, 300);
        auto* outerContent = new QWidget;
        outerContent->setFixedSize(280, 1000);
        m_inner = new ExtendedScrollView(outerContent);
        m_inner->setGeometry(10, 10, 200, 200);
        auto* innerContent = new QWidget;
        // Narrower than the viewport, which shows bare to its right.
        innerContent->setFixedSize(100, 1000);
        m_inner->setWidget(innerContent);
        // A scroll area takes ownership of its widget, so the whole tree goes with m_window.
        m_outer->setWidget(outerContent);
        showAndExpose(m_window);
    }

    // A wheel turn down over the point, handed to the window as the window
    // system hands it over; the window passes it to the widget under the
    // point and up to its parents while they ignore it.
    void scrollDown(QWidget& over, QPoint point)
    {
        // The native window exists once the widget has been shown, so this must follow
        // showAndExpose().
        QWindow* window = m_window.windowHandle();
        const QPoint local = window->mapFromGlobal(over.mapToGlobal(point));
        // An angle of -120 is one notch of an ordinary wheel, turned down.
        QWheelEvent wheel(local, over.mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // QApplication sends a wheel event made by the program straight to its receiver. It climbs
        // to the parents of a widget that ignores it only when marked as coming from the window
        // system, and without that climb the outer area could never be reached.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(window, &wheel);
    }

    QWidget m_window;
    QScrollArea* m_outer = nullptr;
    ExtendedScrollView* m_inner = nullptr;
};

} // namespace

TEST_F(ExtendedScrollViewTest, ScrollsWhileEnabled)
{
    EXPECT_TRUE(m_inner->scrollingEnabled());
    scrollDown(*m_inner, QPoint(50, 50));
    EXPECT_GT(m_inner->verticalScrollBar()->value(), 0);
}

TEST_F(ExtendedScrollViewTest, WhileDisabledNeitherItNorAnEnclosingScrollAreaScrolls)
{
    m_inner->setScrollingEnabled(false);
    const QPoint overContent(50, 50);
    // The content is 100 wide, so x 150 hits the viewport itself and not the content widget.
    const QPoint overBareViewport(150, 50);
    const QPoint overScrollBar = m_inner->verticalScrollBar()->geometry().center();
    for (const QPoint& point : {overContent, overBareViewport, overScrollBar}) {
        scrollDown(*m_inner, point);
        EXPECT_EQ(m_inner->verticalScrollBar()->value(), 0);
        // A wheel event that the inner view merely ignored would move this bar.
        EXPECT_EQ(m_outer->verticalScrollBar()->value(), 0);
    }

    // The same turn now scrolls, which shows that the zeros above came from the switch and not
    // from an event that got lost.
    m_inner->setScrollingEnabled(true);
    scrollDown(*m_inner, QPoint(50, 50));
    EXPECT_GT(m_inner->verticalScrollBar()->value(), 0);
}

TEST(SpacerView, HasAFixedSizeOnlyInTheDimensionsItIsGiven)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Without margins the layout hands the full 80 of the window's height to the spacer that
    // leaves its height open.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* widthOnly = new SpacerView(10, std::nullopt);
    auto* both = new SpacerView(QSize(20, 30));
    layout->addWidget(widthOnly);
    layout->addWidget(both, 0, Qt::AlignTop);
    // A plain widget takes the width left over, 200 - 10 - 20 = 170, so nothing presses the
    // spacers to grow.
    layout->addWidget(new QWidget);
    window.resize(200, 80);
    showAndExpose(window);

    // A dimension that was not given reads as -1.
    EXPECT_EQ(widthOnly->intrinsicSize(), QSize(10, -1));
    EXPECT_EQ(widthOnly->size(), QSize(10, 80)) << "the height is left to the layout";
    EXPECT_EQ(both->size(), QSize(20, 30));
}

namespace {

// A 200 × 100 green image: narrower than a 300-wide view.
QPixmap narrowImage()
{
    return QPixmap::fromImage(filledImage(QSize(200, 100), Qt::green));
}

// A 600 × 400 image: a red frame 100 wide around a blue middle.
QPixmap framedImage()
{
    QImage image = filledImage(QSize(600, 400), Qt::red);
    // The temporary painter ends with this statement, so the painting is finished before the image
    // is converted.
    QPainter(&image).fillRect(100, 100, 400, 200, Qt::blue);
    return QPixmap::fromImage(image);
}

// A point in the view's own coordinates and the exact colour expected there.
struct Probe
{
    QPoint point;
    QColor colour;
};

struct Shown
{
    const char* name;
    QPixmap image;
    ImageAspectFillView::ContentsGravity gravity;
    std::vector<Probe> probes;
};

// Sets the image on a view that may have shown others before, then grabs the window and not the
// view, so that parts the image leaves bare show the window's white background.
void expectShown(QWidget& window, ImageAspectFillView& view, const Shown& shown)
{
    SCOPED_TRACE(shown.name);
    view.setImage(shown.image);
    EXPECT_EQ(view.contentsGravity(), shown.gravity);
    const QImage picture = window.grab().toImage();
    for (const Probe& probe : shown.probes) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(probe.point.x()).arg(probe.point.y()).toStdString());
        EXPECT_EQ(picture.pixelColor(view.mapTo(&window, probe.point)), probe.colour);
    }
}

class ImageAspectFillViewTest : public ::testing::Test
{
protected:
    // Leaves a margin of 10 around the view. White occurs in none of the test images, so a white
    // pixel means that no image was drawn there.
    void show(QSize viewSize)
    {
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_window.setPalette(palette);
        m_window.setAutoFillBackground(true);
        m_window.resize(viewSize + QSize(20, 20));
        m_view = new ImageAspectFillView(&m_window);
        m_view->setGeometry(QRect(QPoint(10, 10), viewSize));
        showAndExpose(m_window);
    }

    QWidget m_window;
    ImageAspectFillView* m_view = nullptr;
};

using Gravity = ImageAspectFillView::ContentsGravity;

} // namespace

TEST_F(ImageAspectFillViewTest, ANarrowImageIsCentredWithoutChangingHowLaterImagesAreShown)
{
    show(QSize(300, 200));
    // The 200 × 100 image centred in 300 × 200 covers x 50 to 249 and y 50 to 149, and the probes
    // sit on both sides of those edges. The framed image is then halved to 300 × 200, its frame 50
    // wide, so (60, 60) is already blue. Its gravity shows that the centring did not stick, and a
    // null image leaves the gravity as it was.
    const Shown sequence[] = {
        {"narrow image at its own size", narrowImage(), Gravity::center,
         {{{10, 10}, Qt::white}, {{49, 100}, Qt::white}, {{50, 100}, Qt::green}, {{249, 100}, Qt::green},
          {{250, 100}, Qt::white}, {{150, 49}, Qt::white}, {{150, 50}, Qt::green}}},
        {"wide image fills again", framedImage(), Gravity::resizeAspectFill,
         {{{10, 10}, Qt::red}, {{150, 100}, Qt::blue}, {{290, 190}, Qt::red}, {{60, 60}, Qt::blue}}},
        {"no image", QPixmap(), Gravity::resizeAspectFill, {{{150, 100}, Qt::white}}},
    };
    for (const Shown& shown : sequence)
        expectShown(m_window, *m_view, shown);
}

TEST_F(ImageAspectFillViewTest, ANarrowViewFillsWithEveryImageCroppingTheOverflow)
{
    show(QSize(100, 100));
    // Here the 200 × 100 image is wider than the view. It is already 100 high, so it fills at its
    // own size with 50 cropped on the left and right.
    const Shown sequence[] = {
        {"narrow image", narrowImage(), Gravity::resizeAspectFill, {{{0, 0}, Qt::green}, {{99, 99}, Qt::green}}},
        // Scaled by 1/4 to 150 × 100, 25 cropped on each side: a 25-wide frame
        // shows above and below, the blue middle reaches the sides.
        {"wide image", framedImage(), Gravity::resizeAspectFill,
         {{{50, 10}, Qt::red}, {{50, 90}, Qt::red}, {{2, 50}, Qt::blue}, {{97, 50}, Qt::blue}}},
    };
    for (const Shown& shown : sequence)
        expectShown(m_window, *m_view, shown);
}


TEST(OnScreenPicture, HoldsItsPictureAtTheShownSizeOnlyWhileOnScreen)
{
    // A 400 × 200 red icon in a 100 × 100 bound: drawn at 100 × 50, centred
    // in a 200 × 100 picture widget.
    const QIcon icon(QPixmap::fromImage(filledImage(QSize(400, 200), Qt::red)));
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: white"));
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new OnScreenPicture(icon, QSize(100, 100));
    layout->addWidget(picture);
    EXPECT_EQ(picture->sizeHint(), QSize(100, 50));
    EXPECT_TRUE(picture->picture().isNull()) << "nothing drawn before it is shown";

    window.resize(200, 100);
    showAndExpose(window);
    // Stops the test here on a null picture, as the size and pixel checks below would have nothing
    // to measure.
    ASSERT_FALSE(picture->picture().isNull());
    EXPECT_EQ(picture->picture().deviceIndependentSize().toSize(), QSize(100, 50));
    picture->resize(200, 100);
    // The centred picture covers x 50 to 149 and y 25 to 74, so (55, 30) lies just inside its
    // corner, while (45, 50) and (100, 20) lie just outside.
    EXPECT_EQ(pixelOf(*picture, QPoint(100, 50)), QColor(Qt::red));
    EXPECT_EQ(pixelOf(*picture, QPoint(55, 30)), QColor(Qt::red));
    EXPECT_NE(pixelOf(*picture, QPoint(45, 50)), QColor(Qt::red)) << "left of the centred picture";
    EXPECT_NE(pixelOf(*picture, QPoint(100, 20)), QColor(Qt::red)) << "above the centred picture";

    window.hide();
    EXPECT_TRUE(picture->picture().isNull()) << "a hidden window keeps no pixels of it";
    EXPECT_EQ(picture->sizeHint(), QSize(100, 50)) << "the layout's size stays";
    // An explicit hide outlasts the window's next show, unlike the hiding that came from the
    // window itself, so the picture stays off screen in a visible window.
    picture->hide();
    showAndExpose(window);
    EXPECT_TRUE(picture->picture().isNull()) << "a hidden picture in a shown window";
    picture->show();
    EXPECT_EQ(picture->picture().deviceIndependentSize().toSize(), QSize(100, 50)) << "drawn again when shown";
}
