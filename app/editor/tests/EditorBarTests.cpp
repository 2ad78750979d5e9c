/*
 * Exercises the button bar that floats over an editor window, from plain frame arithmetic up to
 * real windows, their masks and mouse clicks. A fixture registers the settings, switches the
 * experimental flag off and holds a delegate that logs presses. The tests either let the manager
 * put a bar over a real editor widget or show the bar's view alone at a fixed width. The flag has
 * to be set before a view is built, because the view's editing group is decided then. Results that
 * may need the event loop are polled, the others are checked at once.
 */
#include "app/editor/bar/ImageEditorBarWindowManager.h"
#include "app/editor/bar/ImageEditorBarView.h"
#include "app/editor/crop/CropSettingsView.h"
#include "app/editor/crop/CustomNoImageButton.h"

#include "app/core/settings/Settings.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Logs presses by name in the order they arrive, so that comparing the whole list also catches a
// call that is doubled or sent to the wrong method.
class RecordingBarDelegate final : public ImageEditorBarDelegate {
public:
    void imageEditorBarDidPressClose() override { presses << QStringLiteral("close"); }
    void imageEditorBarStartDrag(QWidget* source) override
    {
        presses << QStringLiteral("drag");
        dragSource = source;
    }
    void imageEditorBarDidPressCrop() override { presses << QStringLiteral("crop"); }
    void imageEditorBarDidPressRotateLeft() override { presses << QStringLiteral("rotateLeft"); }
    void imageEditorBarDidPressRotateRight() override { presses << QStringLiteral("rotateRight"); }
    void imageEditorBarDidPressResize() override { presses << QStringLiteral("resize"); }

    QStringList presses;
    QWidget* dragSource = nullptr;
};

// The delegate is a fixture member, so it outlives the managers and views that a test body
// creates. They are given a bare pointer to it, which therefore stays valid until they are gone.
class EditorBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        setExperimentalFeatures(false);
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObject(QStringLiteral("experimentalFeatures"));
        ServiceContainer::shared().removeAll();
    }

    // Writes only the stored value, in defaults shared by the whole process, which is why TearDown
    // removes it. A bar that already stands is not rebuilt, so call this before creating the view.
    static void setExperimentalFeatures(bool on)
    {
        UserDefaults::standard().setValue(QStringLiteral("experimentalFeatures"), on);
    }

    // A frameless editor window shown at that place.
    static std::unique_ptr<QWidget> editorWindow(const QRect& frame)
    {
        // Without a window frame the widget's geometry is the whole window, so the bar positions
        // can be worked out exactly from the rectangle passed in.
        auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setGeometry(frame);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // The bar the manager shows over the editor, once its window is up.
    ImageEditorBarView* shownBar(QWidget& editor, ImageEditorBarWindowManager& manager)
    {
        manager.showBar(editor, &delegate);
        ImageEditorBarView* view = manager.currentBarView();
        // The fatal ASSERT macros need a function returning void, so these checks let the test run
        // on. That is why the next line guards against null and callers assert the result again.
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(view && QTest::qWaitForWindowExposed(view->window()));
        return view;
    }

    // A bar is a child object of its editor and yet a window of its own; isWindow() keeps ordinary
    // child widgets out of the list.
    static QList<QWidget*> barWindows(QWidget& editor)
    {
        QList<QWidget*> windows;
        for (QWidget* child : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                windows << child;
        }
        return windows;
    }

    // The bar's view alone, shown at the bar's size.
    std::unique_ptr<ImageEditorBarView> barView(int width)
    {
        auto view = std::make_unique<ImageEditorBarView>();
        view->setDelegate(&delegate);
        view->setGeometry(100, 100, width, int(ImageEditorBarWindowManager::barHeight));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    RecordingBarDelegate delegate;
};

} // namespace

TEST(ImageEditorBarFrame, CentredOverTheEditorNeverNarrowerThanTheMinimumAndOnTheScreen)
{
    // The numbers follow from a bar 30 high, a gap of 5 and a least width of 190. The 120 wide
    // editor at 100,200 has its centre at x = 160, so the bar starts at 160 - 95 = 65 and its top
    // is 200 - 5 - 30 = 165.
    const QRectF screen(0, 0, 1440, 900);
    const struct {
        const char* what;
        QRectF editor;
        QRectF expected;
    } cases[] = {
        {"as wide as a wide editor", {100, 200, 400, 300}, {100, 165, 400, 30}},
        {"190 wide over a 120 wide editor, 35 past each side", {100, 200, 120, 300}, {65, 165, 190, 30}},
        {"exactly the minimum", {0, 100, 190, 50}, {0, 65, 190, 30}},
        {"exactly room above", {10, 35, 300, 200}, {10, 0, 300, 30}},
        // A picture pinned at the top of the screen.
        {"below an editor at the screen's top edge", {10, 0, 300, 200}, {10, 205, 300, 30}},
        {"over the top of an editor as high as the screen", {10, 0, 300, 900}, {10, 0, 300, 30}},
        {"moved right off the screen's left edge", {0, 100, 120, 50}, {0, 65, 190, 30}},
        {"moved left off the screen's right edge", {1340, 100, 100, 50}, {1250, 65, 190, 30}},
    };
    // An editor at y = 0 would put the bar at -35, so it goes below, at 0 + 200 + 5 = 205. Below a
    // 900 high editor would be 905, off the screen, so there it covers the editor's top. Centred
    // on x = 1390 the bar would end at 1485, so it is moved back to 1440 - 190 = 1250.
    for (const auto& c : cases)
        EXPECT_EQ(ImageEditorBarWindowManager::barFrame(c.editor, screen), c.expected) << c.what;
    EXPECT_EQ(ImageEditorBarWindowManager::barFrame({10, 0, 300, 200}, QRectF(0, 24, 1440, 876)),
              QRectF(10, 205, 300, 30))
        << "under a panel at the top";
}

TEST_F(EditorBarTest, TheBarWindowStandsOverItsEditorAndFollowsIt)
{
    auto editor = editorWindow({300, 200, 120, 80});
    ImageEditorBarWindowManager manager;
    manager.showBar(*editor, &delegate);

    const QList<QWidget*> bars = barWindows(*editor);
    ASSERT_EQ(bars.size(), 1);
    QWidget* bar = bars.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    EXPECT_EQ(bar->geometry(), QRect(265, 165, 190, 30));
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(bar->windowHandle()->transientParent(), editor->windowHandle());
    ASSERT_NE(manager.currentBarView(), nullptr);
    EXPECT_EQ(manager.currentBarView()->window(), bar);
    EXPECT_EQ(manager.currentBarView()->delegate(), &delegate);

    // Moving the editor has to bring the bar along without a call to the manager. The result is
    // polled, as it may need the event loop: 560 - 95 = 465 and 400 - 35 = 365.
    editor->move(500, 400);
    QTRY_COMPARE(bar->geometry(), QRect(465, 365, 190, 30));

    // The explicit layout call has to take effect before it returns, so the frame is compared
    // directly here instead of being polled.
    editor->setGeometry(500, 400, 600, 300);
    manager.layoutBars(*editor);
    EXPECT_EQ(bar->geometry(), QRect(500, 365, 600, 30)) << "as wide as the window once it is wide enough";

    manager.removeBars(*editor);
    // The bar has to be hidden and gone from the editor's children as soon as the call returns.
    // The manager's view pointer may turn null later, once the event loop has run, so only that is
    // polled.
    EXPECT_TRUE(barWindows(*editor).isEmpty());
    EXPECT_FALSE(bar->isVisible());
    QTRY_COMPARE(manager.currentBarView(), nullptr);
}

TEST_F(EditorBarTest, EachTimeTheEditorTakesTheFocusItGetsOneNewBar)
{
    auto first = editorWindow({100, 200, 300, 200});
    auto second = editorWindow({600, 200, 300, 200});
    ImageEditorBarWindowManager manager;

    manager.showBar(*first, &delegate);
    manager.removeBars(*first);
    manager.showBar(*second, &delegate);
    EXPECT_TRUE(barWindows(*first).isEmpty());
    ASSERT_EQ(barWindows(*second).size(), 1);
    EXPECT_EQ(manager.currentBarView()->window(), barWindows(*second).front());

    manager.removeBars(*second);
    manager.showBar(*first, &delegate);
    ASSERT_EQ(barWindows(*first).size(), 1);
    EXPECT_EQ(manager.currentBarView()->window(), barWindows(*first).front());
}

TEST_F(EditorBarTest, AnEditorThatHasItsBarKeepsItWhenShownAgain)
{
    auto editor = editorWindow({100, 200, 300, 200});
    ImageEditorBarWindowManager manager;
    manager.showBar(*editor, &delegate);
    ImageEditorBarView* first = manager.currentBarView();

    // A second delegate tells the two halves of the repeated call apart: the view object is kept,
    // while its delegate is replaced by the latest one.
    RecordingBarDelegate later;
    manager.showBar(*editor, &later);

    ASSERT_EQ(barWindows(*editor).size(), 1);
    EXPECT_EQ(manager.currentBarView(), first);
    EXPECT_EQ(first->delegate(), &later);
}

// The test session's X server has no compositing manager: what the bar does
// not paint would come out black.
TEST_F(EditorBarTest, WithoutACompositingManagerTheEndsStandOnPlatesAndTheWindowIsCutToThem)
{
    auto editor = editorWindow({300, 200, 400, 300});
    ImageEditorBarWindowManager manager;
    ImageEditorBarView* view = shownBar(*editor, manager);
    ASSERT_NE(view, nullptr);
    QWidget* bar = view->window();
    ASSERT_EQ(bar->width(), 400);
    EXPECT_TRUE(view->paintsPlates());

    // Laid out at the window's width, the handle at the right end, each end
    // on its plate.
    const QRect close = view->closeButton()->geometry();
    const QRect handle = view->dragDropImageView()->geometry();
    // A 20 high button in a 30 high bar leaves (30 - 20) / 2 = 5 above it. QRect::right() is the
    // last column inside, 399 for the whole bar, so the handle must end before that column.
    EXPECT_EQ(close.top(), 5) << "in the middle of the bar";
    EXPECT_EQ(handle.top(), 5);
    EXPECT_GT(close.left(), 0);
    EXPECT_LT(handle.right(), 399);
    EXPECT_GT(handle.left(), 370);
    // Rendering the view into an image shows its own painting, whatever the screen does with it.
    // Widget positions serve as pixel positions below, which holds at a device pixel ratio of 1.
    const QImage picture = view->grab().toImage();
    for (const QRect& icon : {close, handle}) {
        // Inside the plate, outside the picture.
        const QPoint onPlate(icon.center().x(), icon.top() - 2);
        EXPECT_TRUE(bar->mask().contains(onPlate));
        EXPECT_EQ(picture.pixelColor(onPlate).alpha(), 255) << "the plate is opaque";
        EXPECT_LT(picture.pixelColor(onPlate).lightness(), 60) << "and dark";
        int lightPixels = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x)
                lightPixels += picture.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        EXPECT_GT(lightPixels, 10) << "the picture stands out from its plate";
    }
    EXPECT_FALSE(bar->mask().contains(QPoint(90, 15))) << "nothing is shown where the handle was before the layout";
    EXPECT_FALSE(bar->mask().contains(QPoint(200, 15)));

    editor->setGeometry(300, 200, 600, 300);
    manager.layoutBars(*editor);
    // The mask has to be cut again for the new width. With the mask of the 400 wide bar, the
    // handle near x = 580 would not be visible.
    QTRY_VERIFY(bar->mask().contains(view->dragDropImageView()->geometry().center()));
    EXPECT_GT(view->dragDropImageView()->geometry().left(), 570) << "the handle follows the right end";
}

TEST_F(EditorBarTest, WithoutACompositingManagerTheCropBarShowsItsButtonsAndNoBandAroundThem)
{
    setExperimentalFeatures(true);
    auto editor = editorWindow({300, 200, 100, 100});
    ImageEditorBarWindowManager manager;
    ImageEditorBarView* view = shownBar(*editor, manager);
    ASSERT_NE(view, nullptr);
    QWidget* bar = view->window();
    // The smallest editor's bar keeps the ends' plates off the editing group.
    const QRect group = view->centeredControlsView()->geometry();
    EXPECT_LT(view->closeButton()->geometry().right() + 4, group.left());
    EXPECT_GT(view->dragDropImageView()->geometry().left() - 4, group.right());

    auto* cropBar = new CropSettingsView;
    view->showCropSettings(cropBar);

    const auto inBar = [&](const QWidget* control, QPoint at) { return control->mapTo(view, at); };
    for (const QWidget* button : {static_cast<QWidget*>(cropBar->cropButton()), static_cast<QWidget*>(cropBar->cancelButton())})
        QTRY_VERIFY(bar->mask().contains(inBar(button, button->rect().center())));
    // This point is 4 left of the crop button at half its height, so it is on the button's row but
    // on no button. A mask cut to one rectangle around the whole crop bar could still contain it.
    const QPoint beside = inBar(cropBar->cropButton(), QPoint(-4, cropBar->cropButton()->height() / 2));
    EXPECT_FALSE(bar->mask().contains(beside)) << "no black band between the buttons and the ends";
    EXPECT_FALSE(bar->mask().contains(inBar(cropBar->cropButton(), QPoint(0, 0)))) << "round corners";
}

TEST_F(EditorBarTest, TheEditingGroupIsBuiltOnlyWithTheExperimentalFeaturesOn)
{
    auto plain = barView(400);
    EXPECT_EQ(plain->centeredControlsView(), nullptr);
    EXPECT_EQ(plain->cropButton(), nullptr);
    EXPECT_TRUE(plain->findChildren<QPushButton*>().size() == 1) << "only the close button";

    setExperimentalFeatures(true);
    auto experimental = barView(400);
    ASSERT_NE(experimental->centeredControlsView(), nullptr);
    // Four buttons of 20, three gaps of 10 and 5 at each end make the group 120 wide, and (400 -
    // 120) / 2 = 140 centres it. The buttons are measured from the group's own left edge, so they
    // start at 5, 35, 65 and 95.
    EXPECT_EQ(experimental->centeredControlsView()->geometry(), QRect(140, 0, 120, 30));
    const QList<QPushButton*> group{experimental->cropButton(), experimental->rotateLeftButton(),
                                    experimental->rotateRightButton(), experimental->resizePinnedButton()};
    int x = 5;
    for (QPushButton* button : group) {
        EXPECT_EQ(button->parentWidget(), experimental->centeredControlsView());
        EXPECT_EQ(button->geometry(), QRect(x, 5, 20, 20)) << button->objectName().toStdString();
        x += 30;
    }
    EXPECT_EQ(experimental->closeButton()->geometry(), QRect(0, 5, 20, 20));
    EXPECT_EQ(experimental->dragDropImageView()->geometry(), QRect(380, 5, 20, 20));
    // Centred on the 20 by 20 picture, the 100 wide area runs from x = 340 to 439 and so reaches
    // past the right end of the 400 wide bar.
    EXPECT_EQ(experimental->dragDropAreaView()->geometry().center(),
              experimental->dragDropImageView()->geometry().center());
    EXPECT_EQ(experimental->dragDropAreaView()->size(), QSize(100, 100));

    setExperimentalFeatures(false);
    EXPECT_NE(experimental->centeredControlsView(), nullptr) << "a built bar keeps its group until the next one";
}

TEST_F(EditorBarTest, PressesGoToTheDelegateAndOnlyTheHandlesPictureStartsADrag)
{
    setExperimentalFeatures(true);
    auto view = barView(400);

    // The last two rows must tell the delegate nothing: x = 80 lies between the close button and
    // the group, and x = 370 is inside the drag area but left of the picture, which starts at 380.
    const struct {
        const char* what;
        QWidget* target;
        QPoint at;
        QStringList expected;
    } cases[] = {
        {"close", view->closeButton(), {10, 10}, {"close"}},
        {"crop", view->cropButton(), {10, 10}, {"crop"}},
        {"rotate left", view->rotateLeftButton(), {10, 10}, {"rotateLeft"}},
        {"rotate right", view->rotateRightButton(), {10, 10}, {"rotateRight"}},
        {"resize", view->resizePinnedButton(), {10, 10}, {"resize"}},
        {"the handle's picture", view->dragDropImageView(), {10, 10}, {"drag"}},
        {"the empty middle left of the group", view.get(), {80, 15}, {}},
        {"the drag area beside the picture", view.get(), {370, 15}, {}},
    };
    for (const auto& c : cases) {
        delegate.presses.clear();
        QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(delegate.presses, c.expected) << c.what;
    }
    // The press lands on the picture, but the widget handed over as the drag's source is the
    // larger area around it.
    EXPECT_EQ(delegate.dragSource, view->dragDropAreaView());

    view->setDelegate(nullptr);
    delegate.presses.clear();
    QTest::mouseClick(view->closeButton(), Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(delegate.presses.isEmpty()) << "no delegate, nobody told";
}

TEST_F(EditorBarTest, TheCropBarTakesTheGroupsPlaceUntilTheCropEnds)
{
    setExperimentalFeatures(true);
    auto view = barView(400);
    // The QPointer turns null when the label is destroyed. That is how the end of the test sees
    // that the bar, once given the widget, also deletes it.
    QPointer<QWidget> cropBar = new QLabel(QStringLiteral("crop bar"));
    cropBar->setFixedSize(160, 24);

    view->showCropSettings(cropBar);
    EXPECT_EQ(cropBar->parentWidget(), view.get());
    EXPECT_TRUE(cropBar->isVisible());
    // Centred both ways at its own fixed size: (400 - 160) / 2 = 120 and (30 - 24) / 2 = 3.
    EXPECT_EQ(cropBar->geometry(), QRect(120, 3, 160, 24));
    EXPECT_FALSE(view->centeredControlsView()->isVisible());
    EXPECT_TRUE(view->paintedRegion().contains(QPoint(200, 15)));

    view->hideCropSettings();
    EXPECT_TRUE(view->centeredControlsView()->isVisible());
    QTRY_VERIFY(cropBar.isNull());
    // The crop bar ran from x = 120 to 279 and the group starts at 140, so x = 125 would still be
    // painted if the region were left over from the crop.
    EXPECT_FALSE(view->paintedRegion().contains(QPoint(125, 4))) << "the group is narrower than the crop bar was";
    EXPECT_TRUE(view->paintedRegion().contains(QPoint(200, 15)));
    EXPECT_FALSE(view->paintedRegion().contains(QPoint(140, 0))) << "the group's corners are round";
}
