#include "SceneActionsFixture.h"

#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/XInput.h"

namespace orvel {
namespace {

// With the display support of the settings on, a frozen picture of a shape
// other than the selection's is shown at its own size in the middle of the
// screen; otherwise, and for a selection without a size, the selection is
// shown where it was given.
struct FrozenPictureCase {
    const char* name;
    bool displaySupport;
    QRectF selection;
    // The picture's size in device pixels.
    QSize picture;
    bool centredAtPictureSize;
};

class FrozenPictureTest : public tests::SceneActionsTest, public ::testing::WithParamInterface<FrozenPictureCase> {};

TEST_P(FrozenPictureTest, IsShownAtItsOwnSizeOnlyWhenItsRatioDiffers)
{
    const FrozenPictureCase& row = GetParam();
    UserDefaults::standard().setValue(QStringLiteral("experimentalDisplaySupport"), row.displaySupport);
    QImage picture(row.picture, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);

    scene->startSelection(&screen(), picture, std::nullopt, row.selection);

    ASSERT_NE(scene->windows().selectionController(), nullptr);
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    QRectF expected = row.selection;
    if (row.centredAtPictureSize) {
        const QSizeF size = QSizeF(row.picture) / screen().devicePixelRatio();
        expected = QRectF(QRectF(screen().geometry()).center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    EXPECT_EQ(scene->framesManager().captureFrame(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SceneDisplay, FrozenPictureTest,
    ::testing::Values(
        FrozenPictureCase{"otherRatio", true, QRectF(100, 100, 300, 100), QSize(400, 300), true},
        FrozenPictureCase{"sameRatio", true, QRectF(100, 100, 200, 150), QSize(400, 300), false},
        FrozenPictureCase{"sameRatioOtherSize", true, QRectF(100, 100, 200, 150), QSize(800, 600), false},
        FrozenPictureCase{"settingOff", false, QRectF(100, 100, 300, 100), QSize(400, 300), false},
        // A click without a drag: nothing selected, no ratio to compare.
        FrozenPictureCase{"clickWithoutDrag", true, QRectF(300, 200, 0, 0), QSize(400, 300), false},
        FrozenPictureCase{"lineWithoutHeight", true, QRectF(300, 200, 120, 0), QSize(400, 300), false}),
    [](const ::testing::TestParamInfo<FrozenPictureCase>& testCase) { return std::string(testCase.param.name); });

// How the scene came to show its selection.
enum class SceneRoad {
    openedInVideoMode,
    switchedToVideoMode,
    fullScreenPresetThenACornerIn,
    areaOfTheScreenshotTool,
};

// What the overlay shows around and inside the selection: everything outside
// it dimmed, however the scene got there, and inside it the live screen
// in the recording modes, where the window leaves the selection open; a
// screenshot shows the frozen picture whatever moved its selection.
struct SceneDimmingCase {
    const char* name;
    SceneRoad road;
    bool liveSelection;
};

class SceneDimmingTest : public tests::SceneActionsTest, public ::testing::WithParamInterface<SceneDimmingCase> {
protected:
    void SetUp() override
    {
        tests::SceneActionsTest::SetUp();
        inputSettings->setCaptureMode(GetParam().road == SceneRoad::openedInVideoMode ? CaptureModeType::screencast
                                                                                       : CaptureModeType::screenshot);
        // The desktop in one colour, so that any pixel of it tells whether it is dimmed.
        m_desktop = testing::showColouredWindow(screen().geometry(), desktopColour);
    }

    void openScene(SceneRoad road)
    {
        const QRectF remembered(300, 200, 400, 300);
        if (road == SceneRoad::areaOfTheScreenshotTool) {
            QImage area(remembered.size().toSize(), QImage::Format_RGB32);
            area.fill(Qt::green);
            scene->didTakeScreenshot(ScreenshotData{area, remembered, std::nullopt});
            return;
        }
        ASSERT_TRUE(startAreaSelectionWith(remembered));
        if (road == SceneRoad::switchedToVideoMode)
            scene->inputs().selectCaptureMode(CaptureModeType::screencast);
        if (road != SceneRoad::fullScreenPresetThenACornerIn)
            return;
        const QRectF screenFrame = screen().geometry();
        scene->selectionChanges().sizeControlDidSelectPreset(SelectionPresetType::fullScreen);
        ASSERT_TRUE(waitFor([&] {
            return scene->framesManager().captureFrame() == screenFrame && overlay().knobs().size() == 4;
        }));
        // The top left knob, dragged in.
        testing::XInput::drag(QPoint(1, 1), QPoint(200, 150));
        ASSERT_TRUE(waitFor([&] { return scene->framesManager().captureFrame().topLeft() != QPointF(0, 0); }));
    }

    SelectionView& overlay() const { return *scene->windows().selectionController()->selectionView(); }
    // Whether the overlay's own window covers the point (its coordinates),
    // rather than leaving it open to the live screen.
    bool takesClicksAt(const QPointF& point) const
    {
        return overlay().mask().isEmpty() || overlay().mask().contains(point.toPoint());
    }

    static constexpr QColor desktopColour{200, 100, 50};

private:
    std::unique_ptr<QWidget> m_desktop;
};

TEST_P(SceneDimmingTest, DimsAllAroundTheSelection)
{
    const SceneDimmingCase& row = GetParam();
    openScene(row.road);
    ASSERT_NE(scene->windows().selectionController(), nullptr);
    ASSERT_TRUE(waitFor([&] { return overlay().hasBackdrop(); })) << "a picture of the screen as the scene opened";

    const QRectF selected = scene->framesManager().captureFrame().translated(-overlay().geometry().topLeft());
    const QPointF outside(selected.left() / 2, selected.top() / 2);
    const QImage shown = overlay().grab().toImage();
    const QColor dimmed = shown.pixelColor(outside.toPoint());
    EXPECT_NEAR(dimmed.red(), 120, 2);
    EXPECT_NEAR(dimmed.green(), 60, 2);
    EXPECT_NEAR(dimmed.blue(), 30, 2);
    EXPECT_TRUE(takesClicksAt(outside));

    EXPECT_EQ(scene->windows().showsFrozenPicture(), !row.liveSelection);
    EXPECT_EQ(takesClicksAt(selected.center()), !row.liveSelection);
    if (!row.liveSelection) {
        const QColor frozen = row.road == SceneRoad::areaOfTheScreenshotTool ? QColor(Qt::green) : desktopColour;
        EXPECT_EQ(shown.pixelColor(selected.center().toPoint()), frozen);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneDisplay, SceneDimmingTest,
    ::testing::Values(SceneDimmingCase{"openedInVideoMode", SceneRoad::openedInVideoMode, true},
                      SceneDimmingCase{"switchedToVideoMode", SceneRoad::switchedToVideoMode, true},
                      SceneDimmingCase{"fullScreenPresetThenACornerIn", SceneRoad::fullScreenPresetThenACornerIn, false},
                      SceneDimmingCase{"areaOfTheScreenshotTool", SceneRoad::areaOfTheScreenshotTool, false}),
    [](const ::testing::TestParamInfo<SceneDimmingCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvel
