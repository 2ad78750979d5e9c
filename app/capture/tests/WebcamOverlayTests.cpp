#include "SceneActionsFixture.h"

#include "app/annotationtools/knobs/RoundKnob.h"
#include "app/recording/WebcamPicture.h"
#include "app/recording/WebcamScene.h"

#include "Platform/testing/NearColours.h"
#include "Platform/testing/XInput.h"

#include <QScreen>

namespace orvel {
namespace {

using namespace std::chrono_literals;

const CaptureDevice camera{QStringLiteral("/dev/video7"), QStringLiteral("Test Camera")};
// In the overlay window, y downwards.
const QRectF kSelection(200, 150, 500, 400);

std::optional<int> storedPlace()
{
    return UserDefaults::standard().value<int>(QStringLiteral("stickyPlace"));
}

std::optional<double> storedSide()
{
    return UserDefaults::standard().value<double>(QStringLiteral("webcamSizeDimensions"));
}

bool showsThePattern(const QColor& colour)
{
    const QColor field = testing::TestPatternFrameSource::fieldColor();
    return testing::isNear(colour, field, 11);
}

// The capture scene recording video with the test pattern as the chosen
// camera, over a selection whose frozen picture is red on the left and blue
// on the right.
class WebcamOverlayTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        SceneActionsTest::SetUp();
        devices->attached[CaptureDeviceType::video] = {camera};
        inputSettings->setDeviceID(camera.uniqueID, CaptureDeviceType::video);
        inputSettings->setCaptureMode(CaptureModeType::screencast);
    }

    WebcamScene* webcam() const { return scene->windows().webcamScene(); }
    QWidget* overlayView() const { return scene->windows().selectionController()->selectionView(); }
    WebcamView* webcamView() const { return webcam() ? webcam()->webcamView() : nullptr; }

    // Opens the selection and waits for the camera's pictures in the overlay.
    bool showOverlay()
    {
        showSelection(kSelection);
        return waitFor([&] {
            return webcamView() && !webcam()->isWebcamBeingConfigured() && !WebcamPicture::shared().latestFrame().isNull();
        });
    }

    QPoint global(const QPointF& inOverlay) const { return overlayView()->mapToGlobal(inOverlay.toPoint()); }

    std::vector<RoundKnob*> knobs() const
    {
        std::vector<RoundKnob*> shown;
        for (RoundKnob* knob : overlayView()->findChildren<RoundKnob*>()) {
            if (knob->isVisible())
                shown.push_back(knob);
        }
        return shown;
    }

    // Waits until the overlay rests at the frame (y downwards).
    bool restsAt(const QRect& frame)
    {
        return testing::processEventsUntil([&] { return webcamView() && webcamView()->geometry() == frame; }, 5s);
    }

    QColor screenColourAt(const QPoint& global) const
    {
        return screen().grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    }
};

// 120 x 120 at the bottom right, 15 points in: x 700 - 15 - 120, y 550 - 15 - 120.
const QRect kFirstFrame(565, 415, 120, 120);

TEST_F(WebcamOverlayTest, FirstShowsARoundCameraPictureAtTheBottomRightWithAKnobOnItsTopLeft)
{
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));
    EXPECT_EQ(webcamView()->parentWidget(), overlayView());
    EXPECT_EQ(webcamView()->layoutType(), WebcamViewLayoutType::circular);
    EXPECT_EQ(webcam()->mode(), WebcamSceneMode::sticky);
    ASSERT_EQ(knobs().size(), 1u);
    EXPECT_EQ(knobs().front()->geometry(), QRect(560, 410, 10, 10)) << "centred on the top-left corner";

    // The pattern in the middle; the square's corner, outside the circle,
    // shows the selection's blue half.
    ASSERT_TRUE(waitFor([&] { return showsThePattern(screenColourAt(global(QRectF(kFirstFrame).center()))); }));
    EXPECT_FALSE(showsThePattern(screenColourAt(global(kFirstFrame.topLeft() + QPoint(3, 3)))));

    // Where the overlay window takes the pointer while recording: the view and its knob.
    QRegion interactive;
    QObject::connect(webcam(), &WebcamScene::interactiveRegionChanged, [&](const QRegion& region) { interactive = region; });
    webcam()->sourceFrameDidChange(kSelection);
    EXPECT_EQ(interactive, QRegion(kFirstFrame) + QRegion(560, 410, 10, 10));
}

struct DropCase {
    const char* name;
    QPointF centre; // where the overlay's centre is dropped, y downwards
    WebcamStickyPlace place;
    QRect frame;
};

class WebcamDropTest : public WebcamOverlayTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(WebcamDropTest, ADragGlidesToTheNearestPlaceAndStoresIt)
{
    const DropCase& drop = GetParam();
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));

    testing::XInput::drag(global(QRectF(kFirstFrame).center()), global(drop.centre));
    ASSERT_TRUE(restsAt(drop.frame)) << "rests at " << webcamView()->geometry().x() << ", "
                                     << webcamView()->geometry().y();
    EXPECT_EQ(storedPlace(), int(drop.place));
    EXPECT_EQ(storedSide(), 120.0);
    ASSERT_TRUE(waitFor([&] { return knobs().size() == 1; })) << "the knob comes back after the glide";
}

INSTANTIATE_TEST_SUITE_P(Places, WebcamDropTest,
    ::testing::Values(
        DropCase{"nearTheTopLeft", QPointF(290, 240), WebcamStickyPlace::leftTopCorner, QRect(215, 165, 120, 120)},
        DropCase{"nearTheTopMiddle", QPointF(450, 240), WebcamStickyPlace::topEdgeMiddle, QRect(390, 165, 120, 120)},
        DropCase{"nearTheLeftMiddle", QPointF(280, 360), WebcamStickyPlace::leftEdgeMiddle, QRect(215, 290, 120, 120)},
        DropCase{"backHome", QPointF(610, 470), WebcamStickyPlace::rightBottomCorner, kFirstFrame}),
    [](const ::testing::TestParamInfo<DropCase>& testCase) { return std::string(testCase.param.name); });

struct ResizeCase {
    const char* name;
    int pull; // how far the knob is pulled towards the overlay's centre, in one move
    QRect frame;
    double storedSide;
};

class WebcamKnobTest : public WebcamOverlayTest, public ::testing::WithParamInterface<ResizeCase> {};

// The knob keeps the bottom-right corner where it is; a side of 40 or less is refused.
TEST_P(WebcamKnobTest, TheKnobResizesTheSquareAndStoresItsSide)
{
    const ResizeCase& resize = GetParam();
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));
    ASSERT_EQ(knobs().size(), 1u);

    const QPoint knobCentre = global(QRectF(knobs().front()->geometry()).center());
    testing::XInput::moveTo(knobCentre);
    testing::XInput::press(1);
    testing::processEventsFor(100ms);
    testing::XInput::moveTo(knobCentre + QPoint(resize.pull, resize.pull));
    testing::processEventsFor(100ms);
    testing::XInput::release(1);

    ASSERT_TRUE(restsAt(resize.frame)) << "rests at " << webcamView()->geometry().width();
    EXPECT_EQ(storedSide(), resize.storedSide);
    EXPECT_EQ(storedPlace().value_or(0), int(WebcamStickyPlace::rightBottomCorner));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WebcamKnobTest,
    ::testing::Values(
        ResizeCase{"outwards", -30, QRect(535, 385, 150, 150), 150},
        ResizeCase{"downTo41", 79, QRect(644, 494, 41, 41), 41},
        ResizeCase{"downTo40IsRefused", 80, kFirstFrame, 120}),
    [](const ::testing::TestParamInfo<ResizeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(WebcamOverlayTest, ADoubleClickCoversTheLeftHalfAndAnotherBringsTheCircleBack)
{
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));
    const QPoint centre = global(QRectF(kFirstFrame).center());

    testing::XInput::doubleClick(centre);
    ASSERT_TRUE(waitFor([&] { return webcam()->mode() == WebcamSceneMode::duet; }));
    // The left half of the selection and 1.5 points beyond its left, top and
    // bottom edges (y upwards: the selection's bottom is the window's height - 550).
    const qreal bottom = overlayView()->height() - 550;
    ASSERT_TRUE(waitFor([&] { return webcam()->webcamFrame() == QRectF(198.5, bottom - 1.5, 251.5, 403); }));
    EXPECT_EQ(webcamView()->layoutType(), WebcamViewLayoutType::roundedCorners);
    EXPECT_TRUE(knobs().empty());
    EXPECT_EQ(storedSide(), 120.0) << "the left half is not the circle's size";
    EXPECT_TRUE(waitFor([&] { return showsThePattern(screenColourAt(global(QPointF(300, 350)))); }));

    testing::processEventsFor(600ms); // no third click of the same double click
    const QPoint inLeftHalf = global(QPointF(300, 350));
    testing::XInput::doubleClick(inLeftHalf);
    ASSERT_TRUE(waitFor([&] { return webcam()->mode() == WebcamSceneMode::sticky; }));
    ASSERT_TRUE(restsAt(kFirstFrame));
    EXPECT_EQ(webcamView()->layoutType(), WebcamViewLayoutType::circular);
    EXPECT_EQ(knobs().size(), 1u);
}

// A selection under twice the margin has no room for the overlay: it never
// gets a side of zero or less, hides, keeps the stored size, and the camera
// is deselected.
TEST_F(WebcamOverlayTest, ASelectionWithoutRoomHidesTheOverlayAndDeselectsTheCamera)
{
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));
    QPointer<WebcamView> view = webcamView();

    webcam()->sourceFrameDidChange(QRectF(200, 150, 20, 400));
    EXPECT_TRUE(!view || view->isHidden());
    EXPECT_TRUE(!view || (view->width() > 0 && view->height() > 0));
    EXPECT_EQ(storedSide(), 120.0);
    EXPECT_EQ(inputSettings->deviceID(CaptureDeviceType::video), std::nullopt);
    EXPECT_TRUE(waitFor([&] { return !webcamView(); })) << "the overlay goes with the camera";
    EXPECT_TRUE(!view || view->isHidden());
    EXPECT_FALSE(WebcamPicture::shared().placement());
}

// Moving the selection keeps the place and the size; resizing it places the
// overlay anew, shrinking it to fit.
TEST_F(WebcamOverlayTest, TheOverlayFollowsTheSelection)
{
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(restsAt(kFirstFrame));

    webcam()->sourceFrameDidChange(kSelection.translated(-100, -50));
    EXPECT_EQ(webcamView()->geometry(), kFirstFrame.translated(-100, -50));

    webcam()->sourceFrameDidChange(QRectF(100, 100, 400, 100));
    EXPECT_EQ(webcamView()->geometry(), QRect(415, 115, 70, 70)) << "100 - 30 high, at the bottom right";
    EXPECT_EQ(storedSide(), 70.0);
    EXPECT_FALSE(webcamView()->isHidden());
}

TEST_F(WebcamOverlayTest, ACameraThatCannotBeOpenedIsReportedAndTheOverlayGoes)
{
    cameras->busyDevices.insert(camera.uniqueID);
    showSelection(kSelection);
    ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
    EXPECT_EQ(alerts->errors, QStringList{QString::fromLatin1(testing::TestPatternWebcamSources::busyDescription)});
    EXPECT_TRUE(waitFor([&] { return webcam() && !webcamView() && !webcam()->isWebcamBeingConfigured(); }));
}

} // namespace
} // namespace orvel
