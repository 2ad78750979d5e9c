#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/SelectionFrameChanges.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/controls/tests/ControlTestSupport.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/display/Compositing.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

const QRectF selection(400, 250, 400, 250);
const QRect grown = selection.toRect().adjusted(-40, -30, 40, 30);

// Another program's window under the selection, and a scene over the frozen
// screen or the live one: the first click on the pen turns annotating on, and
// while a tool is in use, clicks in the selection stay in it.
class AnnotationClicksTest : public tests::SceneActionsTest {
protected:
    void clicksStayInTheSelection(bool frozen)
    {
        ASSERT_FALSE(Compositing::isActive());
        testing::PressRecorder below;
        below.setWindowTitle(QStringLiteral("Another program"));
        below.setGeometry(selection.adjusted(-50, -50, 50, 50).toRect());
        below.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

        if (frozen)
            showSelection(selection);
        else
            scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
        ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
        QWidget* toolbar = scene->windows().toolbarWindowController()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar));
        // Under the window manager the toolbar may still be on its way to its place.
        ASSERT_TRUE(testing::waitUntilPlaced(*toolbar->windowHandle()));

        QAbstractButton* pen = scene->windows()
                                   .toolbarWindowController()
                                   ->viewController()
                                   ->annotationsView()
                                   .toolButton(AnnotationMode::pen);
        // The click reaches the pen once the X server shows the toolbar there,
        // above the overlay that was mapped with it.
        const QPoint penCentre = pen->mapToGlobal(pen->rect().center());
        ASSERT_TRUE(waitFor([&] {
            const QWidget* shown = QApplication::widgetAt(penCentre);
            return shown && shown->window() == toolbar;
        }));
        XInput::click(penCentre);
        ASSERT_TRUE(waitFor([&] { return scene->isAnnotationModeEnabled(); }));
        AnnotationViewController* layer = scene->windows().annotationWindowController()->contentViewController();
        // What the layer shows under the marks is taken from the screen first.
        ASSERT_TRUE(waitFor([&] { return layer->image().has_value(); }));
        testing::processEventsFor(std::chrono::milliseconds(200));

        XInput::click(selection.center().toPoint() + QPoint(30, 20));
        testing::processEventsFor(std::chrono::milliseconds(300));
        EXPECT_EQ(below.presses, 0) << "the click stays in the selection";

        // A preset of the size control makes the selection larger.
        scene->selectionChanges().applySelectionFrame(QRectF(grown), false);
        ASSERT_TRUE(waitFor([&] { return scene->windows().annotationWindowController()->window()->geometry() == grown; }));
        testing::processEventsFor(std::chrono::milliseconds(200));
        XInput::click(grown.topLeft() + QPoint(10, 10));
        testing::processEventsFor(std::chrono::milliseconds(300));
        EXPECT_EQ(below.presses, 0) << "the click stays in the grown selection";

        XInput::key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
        EXPECT_EQ(scene->windows().overlayWindow(), nullptr);
        scene->setState(ScreenCaptureState::hidden);
    }
};

// Inside a desktop of its own, with a window manager and no compositing
// manager (see below): the scene's windows are cut to what they paint. Three
// captures in a row, as a user takes them: the later ones find the overlay
// and the toolbar the one before left, hidden, at the grown selection's
// place, and an annotation layer made while the scene was closed.
TEST_F(AnnotationClicksTest, DISABLED_WhileAToolIsInUseTheSelectionTakesTheClicks)
{
    ASSERT_NO_FATAL_FAILURE(clicksStayInTheSelection(true)) << "over the frozen screen";
    ASSERT_NO_FATAL_FAILURE(clicksStayInTheSelection(false)) << "over the live screen, next";
    ASSERT_NO_FATAL_FAILURE(clicksStayInTheSelection(true)) << "over the frozen screen, third";
}

TEST(AnnotationClicks, WhileAToolIsInUseTheSelectionTakesTheClicksWithoutACompositingManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("AnnotationClicksTest.DISABLED_WhileAToolIsInUseTheSelectionTakesTheClicks"));
}

} // namespace
} // namespace orvel
