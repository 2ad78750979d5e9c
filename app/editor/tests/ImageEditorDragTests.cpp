/*
 * Checks how an image is fitted into a rectangle, and how the editor's image is dragged to another
 * window with real pointer events on an X server. The drag tests build a view model on a fake
 * canvas, script the pointer with timers and then start the drag, which returns once the pointer
 * has let go. The target window records what it was offered, and the fixture records the results
 * the model reports. An accepted drop must close the editor and leave a readable file, while a
 * refused one must leave it open.
 */
#include "app/editor/model/ImageEditorDragManager.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/tests/EditorTestSupport.h"

#include "app/core/settings/InputSettings.h"
#include "app/testing/FixedTextRecognizer.h"

#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "Platform/testing/XInput.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace XInput = testing::XInput;
using testing::FakeEditorCanvas;
using testing::LibraryServices;

struct FitCase {
    QSizeF image;
    ImageScaling scaling;
    QRectF expected;
};

class FittingRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingRect, CentresTheScaledSizeInTheRectangle)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(fittingRect(c.image, QRectF(0, 0, 100, 100), c.scaling), c.expected);
}

// In the first row 100 / 1600 = 0.0625 scales the image to 100 x 56.25, and (100 - 56.25) / 2 =
// 21.875 centres it. Scaling only down leaves 40 x 30 as it is, while up or down enlarges it by
// 100 / 40 = 2.5 to 100 x 75. Without scaling a wide image sticks out on both sides, (100 - 400) /
// 2 = -150. An empty size isn't centred but returned at the rectangle's origin.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FittingRect,
    ::testing::Values(FitCase{{1600, 900}, ImageScaling::proportionallyDown, {0, 21.875, 100, 56.25}},
                      FitCase{{40, 30}, ImageScaling::proportionallyDown, {30, 35, 40, 30}},
                      FitCase{{40, 30}, ImageScaling::proportionallyUpOrDown, {0, 12.5, 100, 75}},
                      FitCase{{40, 30}, ImageScaling::axesIndependently, {0, 0, 100, 100}},
                      FitCase{{400, 30}, ImageScaling::none, {-150, 35, 400, 30}},
                      FitCase{{0, 30}, ImageScaling::proportionallyDown, {0, 0, 0, 30}}));

// A window that takes drops or refuses them, and keeps what it was offered.
class DropTarget final : public QWidget {
public:
    explicit DropTarget(bool accepts) : m_accepts(accepts)
    {
        setAcceptDrops(true);
        setWindowFlag(Qt::FramelessWindowHint);
        // The window covers x 400 to 599, clear of the source, which ends at x 199, so the pointer
        // has to leave one window to enter the other.
        setGeometry(400, 100, 200, 200);
    }

    QStringList formats;
    QList<QUrl> urls;
    QByteArray png;
    bool dropped = false;

protected:
    // Enter and move events get the same answer, because Qt delivers a drop only where the
    // preceding move was accepted; a refusing target therefore never sees one.
    void dragEnterEvent(QDragEnterEvent* event) override { answer(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { answer(event); }
    void dropEvent(QDropEvent* event) override
    {
        dropped = true;
        // The mime data belongs to the drag and is valid only during the event, so copies are kept
        // for the checks afterwards.
        formats = event->mimeData()->formats();
        urls = event->mimeData()->urls();
        png = event->mimeData()->data(QStringLiteral("image/png"));
        answer(event);
    }

private:
    // Drag enter and drag move events derive from QDropEvent, so one function answers all three
    // kinds.
    void answer(QDropEvent* event)
    {
        if (m_accepts)
            event->acceptProposedAction();
        else
            event->ignore();
    }

    const bool m_accepts;
};

// The editor's image dragged with the test server's mouse from the bar's drag
// area onto another window.
class ImageEditorDragTest : public ::testing::Test {
protected:
    ImageEditorDragTest()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                          std::make_shared<testing::FixedTextRecognizer>());
        source.setWindowFlag(Qt::FramelessWindowHint);
        source.setGeometry(100, 100, 100, 100);
    }

    // Presses on the drag area, starts the drag, then carries it to the target and lets go.
    void dragOnto(ImageEditorViewModel& model, DropTarget& target)
    {
        // Both windows must be on screen before the pointer moves, since the server sends its
        // events to whatever window lies under it. A failed assertion here leaves only this
        // function, not the calling test.
        source.show();
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        // The middle of the source window, which starts at (100, 100) and is 100 points wide and
        // high.
        XInput::moveTo(QPoint(150, 150));
        XInput::press(1);
        QTest::qWait(100);
        const QPoint goal = target.geometry().center();
        // The moves are queued before the drag starts because the call that starts it doesn't
        // return until the drag is over. Six steps 100 ms apart let the target see the pointer
        // approach; with its centre at (499, 199), step 2 lands on (266, 166) and step 6 exactly
        // on the centre.
        for (int step = 1; step <= 6; ++step) {
            QTimer::singleShot(100 * step, [step, goal] {
                XInput::moveTo(QPoint(150, 150) + (goal - QPoint(150, 150)) * step / 6);
            });
        }
        // Let go 300 ms after the last move, which leaves the target time to answer that move
        // before the drop.
        QTimer::singleShot(900, [] { XInput::release(1); });
        model.imageEditorBarStartDrag(&source);
    }

    std::unique_ptr<ImageEditorViewModel> make()
    {
        // The image is twice the canvas's size, so a picture taken at canvas size would be
        // noticed, and the email finder reports none, so nothing is redacted.
        auto model = std::make_unique<ImageEditorViewModel>(
            testing::filledImage({200, 100}, Qt::green), ImageEditorMode::captureScreenshot, ImageEditorOptions(),
            std::nullopt, [](const QImage&) { return RecognizedEmail::ListResult::success({}); });
        // The model is given the fixture's canvas by pointer, in both roles; each test holds its
        // model in a local variable, so it goes before the canvas does.
        model->setCanvas(&canvas);
        model->setAnalyticsSource(&canvas);
        model->setResultCallback([this](const ImageEditorOutputResult& result) { results.push_back(result); });
        return model;
    }

    LibraryServices services;
    FakeEditorCanvas canvas{QSize(100, 50)};
    QWidget source;
    std::vector<ImageEditorOutputResult> results;
};

TEST_F(ImageEditorDragTest, AnAcceptedDropTakesTheScreenshotFileAndClosesTheEditor)
{
    auto model = make();
    DropTarget target(true);

    dragOnto(*model, target);

    ASSERT_TRUE(target.dropped);
    EXPECT_TRUE(target.formats.contains(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(target.formats.contains(QStringLiteral("x-special/gnome-copied-files")));
    ASSERT_EQ(target.urls.size(), 1);
    const QFileInfo file(target.urls.first().toLocalFile());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Screen Shot "))) << qPrintable(file.fileName());
    EXPECT_EQ(file.suffix(), QStringLiteral("png"));
    // The target was offered the picture twice, as a file and as image/png data, and both must
    // hold the same bytes.
    EXPECT_EQ(testing::readFile(file.filePath()), target.png) << "the file holds the offered PNG";
    EXPECT_EQ(QImage::fromData(target.png).size(), QSize(200, 100));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].output) << "closed without an output of its own";

    // Receivers may read the file after the drop: it outlives the editor
    // until the next drag.
    model.reset();
    EXPECT_TRUE(QFileInfo::exists(file.filePath()));
    // The second drag reuses the target, whose recorded urls are overwritten by the new drop; the
    // first path is still known from the local variable.
    auto next = make();
    dragOnto(*next, target);
    ASSERT_EQ(target.urls.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(target.urls.first().toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(file.filePath())) << "the next drag's file takes its place";
}

TEST_F(ImageEditorDragTest, ARefusedDropKeepsTheEditorOpen)
{
    auto model = make();
    DropTarget target(false);

    dragOnto(*model, target);

    EXPECT_FALSE(target.dropped);
    EXPECT_TRUE(results.empty());
    // Looks at the window's opacity, as a window left transparent would still count as open.
    EXPECT_EQ(canvas.window.windowOpacity(), 1.0) << "the editor shows again";
}

} // namespace
} // namespace orvel
