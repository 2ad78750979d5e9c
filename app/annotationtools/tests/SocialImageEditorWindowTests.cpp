/*
 * Drives the picture decorator's window and its preview through real widgets: clicks, slider
 * moves, drops and key presses, with pictures written to files for each test. Loading and saving
 * finish later than the action that starts them, so the tests pump the event loop until the
 * canvas, a label or a window shows the result, and then check exact sizes and positions. The
 * fixture owns the editor window and hands out its canvas and controls. The small-screen test runs
 * in a child process on a private desktop, started by the laptop test. The last test checks the
 * preview window alone against a table of fitted sizes.
 */
#include "app/annotationtools/socialeditor/CustomSliderView.h"
#include "app/annotationtools/socialeditor/ImageSocialControlsView.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasView.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewController.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorWindowController.h"
#include "app/annotationtools/socialeditor/QuickImagePreviewController.h"
#include "app/annotationtools/socialeditor/QuickImagePreviewWindowController.h"
#include "app/annotationtools/tests/SocialEditorTestSupport.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

// The editor as the menu bar opens it, shown.
class SocialImageEditorWindowTest : public testing::SocialEditorTest {
protected:
    // The base fixture goes first. The window must be exposed before a test starts, since the
    // tests read visibility and laid-out geometry. A failed wait leaves m_editor null, but a fatal
    // failure in SetUp also keeps the test body from running.
    void SetUp() override
    {
        SocialEditorTest::SetUp();
        m_window = ImageSocialEditorAssembler::assemble({});
        m_window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_editor = m_window->contentViewController();
    }

    // The window goes before the base fixture is torn down. A test that has destroyed the window
    // itself sets m_window to null, which makes this delete do nothing.
    void TearDown() override
    {
        delete m_window;
        SocialEditorTest::TearDown();
    }

    ImageSocialControlsView& controls() const { return *m_editor->controlsView(); }
    ImageSocialEditorCanvasView& canvas() const { return *m_editor->canvasView(); }

    // Chooses the file in the open panel, as a person would.
    void openThroughThePanel(const QUrl& fileURL)
    {
        // The panel is looked up as a child of the editor straight after the click, so it must
        // exist by the time click() returns.
        m_editor->openImageButton()->click();
        QFileDialog* panel = m_editor->findChild<QFileDialog*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
        panel->selectUrl(fileURL);
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(panel, "accept");
    }

    // Waits for a picture whose size differs from the last one opened here, so two pictures opened
    // in a row must differ in size or the wait runs out. The first one passes at whatever size it
    // has, because m_shown starts as an invalid QSize. A failed ASSERT returns from this helper
    // and not from the test.
    void openAndWait(const QUrl& fileURL)
    {
        openThroughThePanel(fileURL);
        ASSERT_TRUE(processEventsUntil([&] { return !canvas().image().isNull() && canvas().image().size() != m_shown; }));
        m_shown = canvas().image().size();
    }

    // Drops the files on the canvas; returns whether the drop was taken.
    static bool drop(ImageSocialEditorCanvasView& target, const QList<QUrl>& urls)
    {
        // The mime data lives on the stack, which is enough because sendEvent delivers both events
        // before it returns. The highlight is expected on entering whether or not the files are
        // acceptable, and must be gone after the drop; only the drop event's accepted flag tells
        // the two cases apart.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(250, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_EQ(target.backgroundColor(), ImageSocialEditorCanvasView::draggingEnteredBackgroundColor);
        QDropEvent dropped(QPointF(250, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropped);
        EXPECT_EQ(target.backgroundColor(), ImageSocialEditorCanvasView::defaultBackgroundColor);
        return dropped.isAccepted();
    }

    // Counts among all top-level widgets, hidden ones included, so a second preview would be found
    // even if the editor no longer pointed to it.
    QList<QuickImagePreviewWindowController*> previews() const
    {
        QList<QuickImagePreviewWindowController*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QuickImagePreviewWindowController*>(widget))
                found.append(preview);
        return found;
    }

    // Owned by the fixture: a test that deletes the window, or lets it close itself, must reset
    // this to null before TearDown.
    ImageSocialEditorWindowController* m_window = nullptr;
    // Belongs to the window and must not be used once that is deleted.
    ImageSocialEditorViewController* m_editor = nullptr;
    // Size of the last picture opened with openAndWait; drops and openThroughThePanel leave it as
    // it was.
    QSize m_shown;
};

TEST_F(SocialImageEditorWindowTest, AnEmptyEditorOffersOnlyTheShadowAndTheOpenButton)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Pictures decorator"));
    EXPECT_EQ(m_window->size(), QSize(700, 800));
    // The minimum equals the opening size, so the window can grow but not shrink below its
    // content.
    EXPECT_EQ(m_window->minimumSize(), QSize(700, 800));
    EXPECT_EQ(canvas().size(), QSize(500, 500));
    EXPECT_EQ(canvas().geometry().center(), m_editor->rect().center());

    EXPECT_FALSE(m_editor->imageSizeLabel()->isVisible());
    EXPECT_FALSE(controls().paddingSliderView()->isVisible());
    EXPECT_FALSE(controls().cornerRadiusSliderView()->isVisible());
    EXPECT_TRUE(controls().shadowSliderView()->isVisible());
    EXPECT_EQ(controls().shadowSliderView()->valueTextField()->text(), QStringLiteral("55"));
    EXPECT_EQ(controls().shadowSliderView()->textLabel()->text(), QStringLiteral("Shadow:"));
    EXPECT_TRUE(m_editor->openImageButton()->isEnabled());
    EXPECT_FALSE(m_editor->saveUpdatedImageButton()->isEnabled());
    // The buttons may sit in nested widgets, so their positions are mapped to the editor before
    // they are compared with the canvas.
    EXPECT_GT(m_editor->openImageButton()->mapTo(m_editor, QPoint()).y(), canvas().geometry().bottom());
    // The point mapped is the button's lower edge, which lies 10 pixels above the editor's.
    EXPECT_EQ(m_editor->saveUpdatedImageButton()->mapTo(m_editor, QPoint(0, m_editor->saveUpdatedImageButton()->height())).y(),
              m_editor->height() - 10);
}

TEST_F(SocialImageEditorWindowTest, AnOpenedPictureShowsItsSizeAndItsSliders)
{
    openAndWait(pictureFile(QStringLiteral("wide.png"), {2000, 1200}));

    // The label is waited for separately, as the canvas having its image does not yet mean that
    // the label shows.
    EXPECT_TRUE(processEventsUntil([&] { return m_editor->imageSizeLabel()->isVisible(); }));
    EXPECT_EQ(m_editor->imageSizeLabel()->text(), QStringLiteral("Image size: 2000 x 1200"));
    EXPECT_LT(m_editor->imageSizeLabel()->geometry().bottom(), canvas().geometry().top());
    EXPECT_TRUE(controls().paddingSliderView()->isVisible());
    EXPECT_TRUE(controls().cornerRadiusSliderView()->isVisible());
    EXPECT_EQ(controls().cornerRadiusSliderView()->valueTextField()->text(), QStringLiteral("0"));
    EXPECT_TRUE(m_editor->saveUpdatedImageButton()->isEnabled());
    // The longer side decides: 500 / 2000 = 0.25. The height becomes 1200 * 0.25 = 300, which
    // leaves 200 free rows, 100 of them above the picture.
    EXPECT_DOUBLE_EQ(canvas().layoutCoeff(), 0.25);
    EXPECT_EQ(canvas().imageFrame(), QRectF(0, 100, 500, 300));
}

TEST_F(SocialImageEditorWindowTest, ASliderMoveSetsAWholeValueAndTheSliderFollowsIt)
{
    openAndWait(pictureFile(QStringLiteral("shot.png"), {1000, 600}));
    CustomSliderView& cornerRadius = *controls().cornerRadiusSliderView();

    // The radius of a 1000 x 600 picture runs from 0 to 300, half the shorter side. This slider
    // position falls close to 101 on that range and must be taken as the whole number 101.
    cornerRadius.slider()->setValue(3370);
    ASSERT_TRUE(processEventsUntil([&] { return cornerRadius.valueTextField()->text() == QStringLiteral("101"); }));
    EXPECT_EQ(m_editor->viewModel().cornerRadiusSubject().value(), (SliderSetting{0, 300, 101}));
    // The slider settles on the rounded value, 101 / 300, and not where it was dropped. Its
    // position is a whole step, so it can be off by half a step at most.
    EXPECT_NEAR(cornerRadius.value(), 101.0 / 300, 0.5 / CustomSliderView::steps);

    // Typed text is not read.
    QTest::keyClicks(cornerRadius.valueTextField(), QStringLiteral("7"));
    // The condition is never true, so this simply runs the event loop for 50 ms, long enough for a
    // reaction to the typing to show itself.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(m_editor->viewModel().cornerRadiusSubject().value()->currentValue, 101);
}

TEST_F(SocialImageEditorWindowTest, ThePreviewShowsThePaddingAndTheCornersAtItsScale)
{
    openAndWait(pictureFile(QStringLiteral("shot.png"), {1000, 1000}, Qt::blue));
    EXPECT_DOUBLE_EQ(canvas().layoutCoeff(), 0.5);
    EXPECT_EQ(canvas().imageFrame(), QRectF(0, 0, 500, 500));

    controls().cornerRadiusSliderView()->slider()->setValue(CustomSliderView::steps / 5);  // 100 of 500
    controls().paddingSliderView()->slider()->setValue(CustomSliderView::steps / 5);       // 100 of 500
    // Padding makes the picture take less of the canvas, so a narrower frame tells that the new
    // setting has arrived. The corner radius alone would not change the frame.
    ASSERT_TRUE(processEventsUntil([&] { return canvas().imageFrame().width() < 500; }));
    // 1200 × 1200 with the padding, shown at 500 × 500.
    EXPECT_DOUBLE_EQ(canvas().layoutCoeff(), 500.0 / 1200);
    // The padding lies on both sides, 1000 + 2 * 100 = 1200, so the frame starts at 100 * 500 /
    // 1200, about 41.7, and is about 416.7 wide.
    const QRectF frame = canvas().imageFrame();
    EXPECT_NEAR(frame.left(), 100 * 500.0 / 1200, 0.01);
    EXPECT_NEAR(frame.width(), 1000 * 500.0 / 1200, 0.01);

    // Grabbing paints the canvas into an image, which checks the drawing itself and not just the
    // numbers. The radius of 100 is about 42 pixels at this scale, so a point 2 pixels in from the
    // corner lies well outside the rounding.
    const QImage shown = canvas().grab().toImage();
    EXPECT_EQ(shown.pixelColor(frame.center().toPoint()), QColor(Qt::blue));
    // The rounded corner shows what is behind the image.
    EXPECT_NE(shown.pixelColor(frame.topLeft().toPoint() + QPoint(2, 2)), QColor(Qt::blue));
}

TEST_F(SocialImageEditorWindowTest, SavesGoToTheLibraryAndIntoOnePreviewWindow)
{
    openAndWait(pictureFile(QStringLiteral("shot.png"), {300, 200}, Qt::green));
    // A tenth of a range that ends at 500. With 50 on every side the 300 x 200 picture is saved as
    // 400 x 300.
    controls().paddingSliderView()->slider()->setValue(CustomSliderView::steps / 10);  // 50 pixels

    m_editor->saveUpdatedImageButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return m_editor->renderedImageWindowController(); }));
    // A QPointer, so that the end of the test can see the preview being destroyed.
    QPointer<QuickImagePreviewWindowController> preview = m_editor->renderedImageWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(preview->size(), QSize(700, 800));
    ImageSocialEditorCanvasView& previewCanvas = *preview->contentViewController()->canvasView();
    EXPECT_EQ(previewCanvas.image().size(), QSize(400, 300));
    EXPECT_EQ(savedImage(savedName).size(), QSize(400, 300));

    // Without padding the second save is 300 x 200. The change of size is what lets the wait below
    // tell the new picture from the first.
    controls().paddingSliderView()->slider()->setValue(0);
    m_editor->saveUpdatedImageButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return previewCanvas.image().size() == QSize(300, 200); }));
    // The second save must reuse the window: the same controller, and one preview among the
    // application's windows.
    EXPECT_EQ(m_editor->renderedImageWindowController(), preview);
    EXPECT_EQ(previews().size(), 1);
    EXPECT_EQ(savedImage(secondSavedName).size(), QSize(300, 200));

    // The preview takes no drops; the editor's window takes the preview along.
    EXPECT_FALSE(drop(previewCanvas, {pictureFile(QStringLiteral("other.png"), {10, 10})}));
    // The window is destroyed here rather than in TearDown so that the preview's end can be
    // checked; the null afterwards prevents a second delete.
    m_window->close();
    delete m_window;
    m_window = nullptr;
    EXPECT_TRUE(preview.isNull());
}

TEST_F(SocialImageEditorWindowTest, TheCanvasTakesOneDroppedPictureAndNothingElse)
{
    openAndWait(pictureFile(QStringLiteral("first.png"), {300, 200}));
    const QUrl second = pictureFile(QStringLiteral("second.png"), {120, 80});

    // Three refusals: two pictures at once, a text file with a picture's name, and an address that
    // is not a local file. A refusal shows in the returned flag, and the pause after them gives a
    // late load time to replace the picture, which must not happen.
    EXPECT_FALSE(drop(canvas(), {second, pictureFile(QStringLiteral("third.png"), {30, 20})}));
    EXPECT_FALSE(drop(canvas(), {textFileNamed(QStringLiteral("x.png"))}));
    EXPECT_FALSE(drop(canvas(), {QUrl(QStringLiteral("https://example.org/picture.png"))}));
    processEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(canvas().image().size(), QSize(300, 200));
    EXPECT_EQ(m_editor->findChild<QMessageBox*>(), nullptr) << "a refused drop says nothing";

    // The same file that was refused in company is taken alone, so the number of files was the
    // reason.
    EXPECT_TRUE(drop(canvas(), {second}));
    EXPECT_TRUE(processEventsUntil([&] { return canvas().image().size() == QSize(120, 80); }));
}

TEST_F(SocialImageEditorWindowTest, ATextFileNamedLikeAPictureIsRefusedWithAMessage)
{
    openAndWait(pictureFile(QStringLiteral("first.png"), {300, 200}));
    // Unlike a drop, a file chosen in the panel is answered with a message. The picture shown
    // before and its size label must both stay.
    openThroughThePanel(textFileNamed(QStringLiteral("x.png")));

    ASSERT_TRUE(processEventsUntil([&] { return m_editor->findChild<QMessageBox*>() != nullptr; }));
    EXPECT_EQ(m_editor->findChild<QMessageBox*>()->text(), QStringLiteral("The file is not an image."));
    EXPECT_EQ(canvas().image().size(), QSize(300, 200));
    EXPECT_EQ(m_editor->imageSizeLabel()->text(), QStringLiteral("Image size: 300 x 200"));
}

// Escape closes the editor as it closes the other editor windows, Ctrl+W as
// it closes a window on Linux desktops.
TEST_F(SocialImageEditorWindowTest, EscapeAndControlWCloseTheEditor)
{
    // The window from SetUp is not needed: each key gets a fresh one, since closing destroys it.
    // m_editor is not renewed and must not be used in this test.
    delete m_window;
    for (const char* key : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(key);
        m_window = ImageSocialEditorAssembler::assemble({});
        m_window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
        // Exposed is not enough here: the key goes through the X server, so the window must be
        // active to receive it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        const QPointer<ImageSocialEditorWindowController> shown = m_window;
        testing::XInput::key(QString::fromLatin1(key));
        // The pointer clears when the window is destroyed, which must follow from the key alone.
        // If it does not, the window is deleted below so that the next key starts without it.
        EXPECT_TRUE(processEventsUntil([&] { return !shown; }));
        if (shown)
            delete m_window;
        m_window = nullptr;
    }
}

// Run on a laptop's screen under a window manager (below): opened as the
// menu opens it, the window with its title bar lies on the screen's available
// area, and its content keeps its size, scrolling where the room is lower.
TEST_F(SocialImageEditorWindowTest, DISABLED_OnASmallScreenTheWholeWindowLiesOnTheScreen)
{
    const QWindow& shown = *m_window->windowHandle();
    // The frame starts above the content only once the window manager has added a title bar.
    // Without this wait the frame could equal the content, and the check below would pass without
    // counting the bar.
    ASSERT_TRUE(processEventsUntil([&] { return shown.frameGeometry().top() < shown.geometry().top(); },
                                   std::chrono::seconds(20)))
        << "the window manager framed no title bar";
    const QRect available = m_window->screen()->availableGeometry();
    EXPECT_TRUE(processEventsUntil([&] { return available.contains(shown.frameGeometry()); }))
        << "the frame lies at " << shown.frameGeometry().top() << ", " << shown.frameGeometry().height() << " high, in "
        << available.top() << " to " << available.bottom() + 1;
    EXPECT_EQ(m_editor->height(), ImageSocialEditorWindowController::contentSize.height()) << "nothing of the content overlaps";
    EXPECT_TRUE(m_editor->rect().contains(canvas().geometry())) << "the canvas is whole beside the scroll bar";
    const auto* scroller = m_window->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // Scrolled to the very end, the save button must lie wholly inside the viewport, in the
    // viewport's own coordinates.
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QPushButton* save = m_editor->saveUpdatedImageButton();
    EXPECT_TRUE(scroller->viewport()->rect().contains(QRect(save->mapTo(scroller->viewport(), QPoint()), save->size())))
        << "the lowest button is reached";
}

// The scale factor is read when a Qt application starts, so each scale needs a new process, here
// with a desktop of its own. The screen is 768 pixels high and the content 800, so it cannot fit
// unscrolled; at 1.25 about 614 logical pixels remain.
TEST(SocialImageEditorOnALaptopTest, TheWholeWindowLiesOnTheScreenAtEachScale)
{
    for (const char* scale : {"1", "1.25"}) {
        SCOPED_TRACE(scale);
        testing::PrivateDesktop::Options options;
        options.screenSize = QSize(1366, 768);
        options.tray = true;
        const testing::PrivateDesktop desktop(options);
        ASSERT_TRUE(desktop.isRunning());
        QProcessEnvironment environment = desktop.environment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        testing::expectChildTestPasses(
            QStringLiteral("SocialImageEditorWindowTest.DISABLED_OnASmallScreenTheWholeWindowLiesOnTheScreen"), environment);
    }
}

// An image size with the frame expected for it in canvas coordinates and the scale from image to
// canvas pixels.
struct FitCase {
    QSize image;
    QRectF shown;
    double layoutCoeff;
};

// In order: scaled down on both sides alike; smaller than the canvas and so centred without
// enlarging, (500 - 300) / 2 = 100 and (500 - 200) / 2 = 150; limited by its width, 1008 * 500 /
// 1792 = 281.25 high with 109.375 above; limited by its height, 400 * 0.5 = 200 wide with 150 to
// the left.
const FitCase fitCases[] = {
    {{1000, 1000}, {0, 0, 500, 500}, 0.5},
    {{300, 200}, {100, 150, 300, 200}, 1.0},
    {{1792, 1008}, {0, 109.375, 500, 281.25}, 500.0 / 1792},
    {{400, 1000}, {150, 0, 200, 500}, 0.5},
};

TEST(QuickImagePreviewTest, ThePreviewFitsLargeImagesAndCentresEveryImage)
{
    for (const FitCase& row : fitCases) {
        QuickImagePreviewWindowController* window = QuickImagePreviewAssembler::assemble(testing::filledImage(row.image, Qt::red));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const ImageSocialEditorCanvasView& canvas = *window->contentViewController()->canvasView();
        EXPECT_EQ(canvas.size(), QSize(500, 500));
        EXPECT_EQ(canvas.imageFrame(), row.shown) << row.image.width() << " x " << row.image.height();
        EXPECT_DOUBLE_EQ(canvas.layoutCoeff(), row.layoutCoeff);
        // Each row gets a window of its own, so no layout carries over from the row before.
        delete window;
    }
}

} // namespace
} // namespace orvel
