#include "SceneActionsFixture.h"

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

} // namespace
} // namespace orvel
