/*
 * Drives the selection overlay with synthetic mouse events and checks the selection's rectangle,
 * what the scene is told, the knobs, the window's shape and the painted pixels. The fixture shows
 * the window once for each test, place() sets the starting selection, and drag() or single mouse
 * events change it. RecordingScene stands on the receiving side as the delegate and stores each
 * call for comparison. Selection rectangles are in the view's coordinates with y downwards, while
 * the reported frames are global, hence the translation by origin().
 */
#include "app/capture/RectangleKnob.h"
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/capture/SelectionWindowController.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The capture scene's side, recorded.
class RecordingScene final : public QObject, public SelectionDelegate {
    Q_OBJECT

public:
    void selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                              const QEasingCurve& timingFunction) override
    {
        // Only the curve's type is kept, which is all the tests compare.
        animations.push_back({rect, duration, timingFunction.type()});
    }
    void selectionDidReceiveMouseDown() override { ++mouseDowns; }
    void selectionDidChangeFrame(const QRectF& frame) override { frames.push_back(frame); }
    void selectionDidReceiveDoubleClick() override { ++doubleClicks; }

    struct Animation {
        QRectF rect;
        std::chrono::milliseconds duration;
        QEasingCurve::Type timing;
    };
    std::vector<Animation> animations;
    std::vector<QRectF> frames;
    int mouseDowns = 0;
    int doubleClicks = 0;
};

QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The overlay of the primary screen, shown with its knobs and kept on that
// screen by a frames manager, as the scene shows it.
class SelectionViewTest : public ::testing::Test {
protected:
    // The presets service is registered and the frames manager has its screen before the window is
    // built. If the window is never exposed, the assertion ends the setup and the test's body is
    // skipped, but TearDown still runs.
    void SetUp() override
    {
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<SelectionPresetService>(QStringLiteral("selectionPresetsService"),
                                                                            m_presets);
        m_frames->setSelectedScreen(m_screen);
        m_controller = std::make_unique<SelectionWindowController>(
            SelectionWindowControllerAssembler::makeWindow(*m_screen));
        m_controller->setSelectionDelegate(&m_scene);
        m_controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
        m_controller->addKnobs();
    }
    void TearDown() override
    {
        // The window goes while its services are still registered and the scene it reports to is
        // still alive.
        m_controller.reset();
        ServiceContainer::shared().removeAll();
    }

    SelectionView* view() const { return m_controller->selectionView(); }

    void place(const QRectF& rect, const std::optional<QImage>& image = std::nullopt,
               InitialImageMode mode = InitialImageMode::full)
    {
        m_controller->setSelection(m_frames, true, image, mode, rect);
    }

    // Points are in the view's coordinates, and each one is sent as a move of its own, so the
    // steps on the way count as well as the end. An empty path is a plain click.
    void drag(const QPoint& from, const std::vector<QPoint>& path)
    {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        for (const QPoint& point : path)
            QTest::mouseMove(view(), point);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, path.empty() ? from : path.back());
    }

    QPointF origin() const { return view()->mapToGlobal(QPointF(0, 0)); }

    QScreen* m_screen = QGuiApplication::primaryScreen();
    std::shared_ptr<SelectionPresetsManager> m_presets = std::make_shared<SelectionPresetsManager>();
    std::shared_ptr<ScreenCaptureSceneFramesManager> m_frames = std::make_shared<ScreenCaptureSceneFramesManager>();
    RecordingScene m_scene;
    std::unique_ptr<SelectionWindowController> m_controller;
};

TEST_F(SelectionViewTest, KnobsSitOnTheCornersAndTheFrameIsReported)
{
    place(QRectF(100, 100, 200, 100));

    EXPECT_EQ(m_controller->selectionRect(), QRectF(100, 100, 200, 100));
    ASSERT_EQ(m_scene.frames.size(), 1u);
    EXPECT_EQ(m_scene.frames.back(), QRectF(100, 100, 200, 100).translated(origin()));
    const QList<RectangleKnob*> knobs = view()->knobs();
    ASSERT_EQ(knobs.size(), 4);
    // Indexed by positionIndex: bottom left, bottom right, top right, top left.
    const QPoint expected[] = {{100, 200}, {300, 200}, {300, 100}, {100, 100}};
    for (const RectangleKnob* knob : knobs) {
        EXPECT_EQ(knob->geometry().center(), expected[knob->positionIndex()]) << knob->positionIndex();
        EXPECT_EQ(knob->size(), SelectionView::knobSize);
        EXPECT_EQ(knob->cursor().shape(), Qt::CrossCursor);
    }
    // Without a compositing manager and a picture to dim, the window is cut
    // to the selection's frame and the knobs: the screen shows through.
    const QRegion shape = view()->mask();
    // Two points outside the left edge lies on the frame, and just past the bottom right corner
    // lies on a knob. The middle of the selection and the far outside are both cut away.
    EXPECT_TRUE(shape.contains(QPoint(98, 150)));
    EXPECT_TRUE(shape.contains(QPoint(302, 202)));
    EXPECT_FALSE(shape.contains(QPoint(200, 150)));
    EXPECT_FALSE(shape.contains(QPoint(500, 500)));
}

TEST_F(SelectionViewTest, ARatioPresetResizesInWholeSteps)
{
    place(QRectF(100, 100, 200, 100));
    m_presets->setCurrentPresetType(SelectionPresetType::p_16_9);

    // The corner positions are printed only for the debug checks below, so the output is captured
    // around the drag alone.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();
    drag({300, 200}, {{200, 150}, {140, 105}});
    const std::string printed = ::testing::internal::GetCapturedStdout();

    // The top left corner stays at (100, 100), so the pointer's end at (140, 105) asks for 40 x 5.
    // A width of 40 holds two whole steps of 16, which gives 32 x 18.
    EXPECT_EQ(m_controller->selectionRect(), QRectF(100, 100, 32, 18));
    EXPECT_NE(printed.find("Dest corner position = topLeft\nUpdated Dest corner position = topLeft\nUse adjusted rect\n"),
              std::string::npos)
        << printed;
    EXPECT_GE(m_scene.mouseDowns, 1);
}

TEST_F(SelectionViewTest, AMoveStopsAtTheScreenEdgeAndFollowsAgainOnTheWayBack)
{
    place(QRectF(100, 100, 200, 100));
    QTest::mousePress(view(), Qt::LeftButton, {}, {150, 150});
    QTest::mouseMove(view(), {40, 150});
    // The selection already rests at x 0, and the pointer goes far beyond the edge.
    QTest::mouseMove(view(), {-300, 150});
    EXPECT_EQ(m_controller->selectionRect(), QRectF(0, 100, 200, 100));
    QTest::mouseMove(view(), {-250, 170});
    QTest::mouseRelease(view(), Qt::LeftButton, {}, {-250, 170});
    // Each move counts from the previous pointer position and the rectangle as it was stopped: 50
    // to the right and 20 down from (0, 100). Measured from the press at x 150, the selection
    // would still be held at the edge.
    EXPECT_EQ(m_controller->selectionRect(), QRectF(50, 120, 200, 100));
    EXPECT_EQ(m_scene.frames.back(), QRectF(50, 120, 200, 100).translated(origin()));
}

TEST_F(SelectionViewTest, ADragThatStartsOutsideChangesNothing)
{
    place(QRectF(100, 100, 200, 100));
    // Counted after place(), which reports a frame itself.
    const std::size_t reported = m_scene.frames.size();
    drag({500, 500}, {{200, 150}, {250, 160}});
    EXPECT_EQ(m_controller->selectionRect(), QRectF(100, 100, 200, 100));
    EXPECT_EQ(m_scene.frames.size(), reported);
    // The press is reported although it grabs nothing, and passing over the selection later in the
    // drag does not grab it either.
    EXPECT_EQ(m_scene.mouseDowns, 1);
}

TEST_F(SelectionViewTest, ADoubleClickIsReportedAndStillMoves)
{
    place(QRectF(100, 100, 200, 100));
    QTest::mouseDClick(view(), Qt::LeftButton, {}, {150, 150});
    EXPECT_EQ(m_scene.doubleClicks, 1);
    // The double click must leave no half-finished drag behind: a fresh press and a move by (10,
    // 5) shift the selection by just that.
    QTest::mousePress(view(), Qt::LeftButton, {}, {150, 150});
    QTest::mouseMove(view(), {160, 155});
    QTest::mouseRelease(view(), Qt::LeftButton, {}, {160, 155});
    EXPECT_EQ(m_controller->selectionRect(), QRectF(110, 105, 200, 100));
}

TEST_F(SelectionViewTest, TheFrozenPictureIsDimmedOutsideTheSelectionAndPlacedOnce)
{
    const QRect screen = m_screen->geometry();
    place(QRectF(100, 100, 200, 100), filled(screen.size(), Qt::white), InitialImageMode::full);
    // The second picture is ignored while the first is shown, so the pixels below are white and
    // not red.
    place(QRectF(100, 100, 200, 100), filled(screen.size(), Qt::red), InitialImageMode::full);
    testing::processEventsFor(std::chrono::milliseconds(50));

    const QImage shown = view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 150), QColor(Qt::white));
    const QColor dimmed = shown.pixelColor(500, 500);
    // White under a 40 percent black cover is 255 * 0.6 = 153. Red equal to blue shows a plain
    // grey, with no trace of the second picture.
    EXPECT_NEAR(dimmed.red(), 153, 2);
    EXPECT_EQ(dimmed.red(), dimmed.blue());
    // The dimming keeps 1.5 points off the selection.
    EXPECT_EQ(shown.pixelColor(99, 150), QColor(Qt::white));
    // The dimming ends at x 98.5. Pixel 97 lies wholly left of that and is dark, while pixel 99
    // lies in the gap and stays white.
    EXPECT_NEAR(shown.pixelColor(97, 150).red(), 153, 2);
    EXPECT_TRUE(view()->mask().isEmpty()) << "a full picture needs no shape";

    // A full picture stays when the selection moves; removing it asks for full.
    drag({150, 150}, {{160, 150}});
    EXPECT_TRUE(view()->showsInitialImage());
    m_controller->removeInitialImage(true);
    EXPECT_FALSE(view()->showsInitialImage());
}

TEST_F(SelectionViewTest, APartPictureGoesAtTheFirstChange)
{
    place(QRectF(100, 100, 200, 100), filled(QSize(200, 100), Qt::blue), InitialImageMode::part);
    EXPECT_TRUE(view()->showsInitialImage());
    // The argument asks for a full picture to be removed, so a part picture stays.
    m_controller->removeInitialImage(true);
    EXPECT_TRUE(view()->showsInitialImage());
    // One point of movement is enough, since a part picture fits only the place it was taken from.
    drag({150, 150}, {{151, 150}});
    EXPECT_FALSE(view()->showsInitialImage());
}

TEST_F(SelectionViewTest, AnAnimatedChangeTellsTheSceneAndEndsWithTheKnobsBack)
{
    place(QRectF(100, 100, 200, 100));
    bool completed = false;
    m_controller->animateSelection(QRectF(0, 45, 1440, 810), std::chrono::milliseconds(300), [&] { completed = true; });
    // The scene hears of the target before any event is processed, so it can animate alongside.
    ASSERT_EQ(m_scene.animations.size(), 1u);
    EXPECT_EQ(m_scene.animations.front().rect, QRectF(0, 45, 1440, 810));
    EXPECT_EQ(m_scene.animations.front().duration, std::chrono::milliseconds(300));
    EXPECT_EQ(m_scene.animations.front().timing, QEasingCurve::InQuad);
    EXPECT_TRUE(view()->knobs().isEmpty());
    // Until the animation ends, selectionRect() still gives the old rectangle; code that needs the
    // new one has to wait for the completion.
    EXPECT_EQ(m_controller->selectionRect(), QRectF(100, 100, 200, 100));

    ASSERT_TRUE(testing::processEventsUntil([&] { return completed; }));
    EXPECT_EQ(m_controller->selectionRect(), QRectF(0, 45, 1440, 810));
    EXPECT_EQ(view()->knobs().size(), 4);
}

} // namespace
} // namespace orvel

#include "SelectionViewTests.moc"
