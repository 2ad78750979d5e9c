/*
 * Runs the crop scene against a fake editor that plays its delegate, data source and settings view
 * at once and logs the calls in order. The tests start a crop, move the selection through the
 * decorator's drag closure, then crop or cancel through the scene's callbacks, the bar's buttons
 * or keys, and compare the log, the cut and the recorded errors. The image has twice the size of
 * its frame, so each selection in view points must come out doubled in pixels. The last test types
 * real keys and needs an X server and an active window.
 */
#include "EditorScenesTestSupport.h"

#include "app/editor/crop/CropDecoratorView.h"
#include "app/editor/crop/CropScene.h"
#include "app/editor/crop/CustomNoImageButton.h"
#include "app/testing/RecordingAlerts.h"

#include "Platform/testing/XInput.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

namespace XInput = orvel::testing::XInput;

// The editor's side of a crop: it renders the edited image, shows the crop bar
// in its bar and takes the cut.
class FakeCropEditor final : public QObject,
                             public CropSceneDelegate,
                             public CropSceneImageDataSource,
                             public CropSceneSettingsView {
public:
    void cropSceneDidStart() override { events << QStringLiteral("start"); }
    void cropSceneDidEnd() override { events << QStringLiteral("end"); }
    void cropSceneDidCrop(const QImage& image, const QRect& rect) override
    {
        events << QStringLiteral("crop");
        croppedImage = image;
        croppedRect = rect;
    }

    QImage renderedImage() override
    {
        ++renderCount;
        return rendered;
    }

    void showCropSettings(QWidget* cropSettings) override
    {
        events << QStringLiteral("show bar");
        cropBar = cropSettings;
        // The bar becomes the parent, so a crop bar that is never hidden is deleted along with it.
        cropSettings->setParent(&bar);
    }
    void hideCropSettings() override
    {
        events << QStringLiteral("hide bar");
        // The pointer turns null when the crop bar is deleted elsewhere, as the rebuilt bar test
        // does.
        if (cropBar)
            cropBar->deleteLater();
    }

    QImage rendered;
    int renderCount = 0;
    QStringList events;
    QImage croppedImage;
    QRect croppedRect;
    QWidget bar;
    // A QPointer, so that tests can also see whether the crop bar still exists.
    QPointer<QWidget> cropBar;
};

// An editor whose image view shows its 800 x 600 pixel image at half size,
// in a 400 x 300 frame at (20, 10) of the editor's view.
class CropSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editorView.resize(440, 320);
        // The pixel checks below read this image as red = x % 256, green = y % 256 and blue = 255,
        // so a pixel of the cut tells where it came from.
        editor.rendered = tests::positionImage(800, 600);
        scene.setDelegate(&editor);
        scene.setDataSource(&editor);
        scene.setSettingsView(&editor);
        scene.setErrorHandler(alerts);
    }

    void startCrop() { scene.start(&editorView, imageFrame); }

    // Moves the whole selection as a mouse drag would, in view points with y downwards. Needs a
    // running crop, since cropView() is dereferenced.
    void moveSelection(QPointF delta) const
    {
        scene.cropView()->decoratorView()->draggableEventClosure()(DraggableEvent::mouseDragged(delta));
    }

    QRectF selection() const { return scene.cropView()->decoratorView()->frame(); }

    static QKeyEvent key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return {QEvent::KeyPress, key, modifiers};
    }

    const QRect imageFrame{20, 10, 400, 300};
    QWidget editorView;
    FakeCropEditor editor;
    std::shared_ptr<orvel::testing::RecordingAlerts> alerts = std::make_shared<orvel::testing::RecordingAlerts>();
    // Declared last and so destroyed first, while the view and the editor it was given still
    // exist.
    CropScene scene;
};

TEST_F(CropSceneTest, StartLaysTheCropAreaOverTheImageAndPutsTheCropBarIntoTheEditorBar)
{
    EXPECT_FALSE(scene.isActive());
    startCrop();

    ASSERT_TRUE(scene.isActive());
    EXPECT_EQ(scene.cropView()->parentWidget(), &editorView);
    EXPECT_EQ(scene.cropView()->geometry(), imageFrame);
    EXPECT_EQ(selection(), QRectF(150, 100, 100, 100));
    EXPECT_EQ(editor.events, QStringList({"start", "show bar"}));
    ASSERT_NE(scene.cropSettingsControl(), nullptr);
    EXPECT_EQ(editor.cropBar, scene.cropSettingsControl());
    // The label counts view points, not image pixels: it says 100 x 100 although the cut would be
    // 200 x 200.
    EXPECT_EQ(scene.cropSettingsControl()->sizeLabel()->text(), QStringLiteral("100 x 100"));

    scene.start(&editorView, imageFrame);
    EXPECT_EQ(editor.events.count(QStringLiteral("start")), 1) << "a running crop is not started again";
}

TEST_F(CropSceneTest, TheTopLeftSelectionOfAHalfSizeViewCutsTheTopLeftPixelsAtFullSize)
{
    startCrop();
    moveSelection({-150, -100});
    ASSERT_EQ(selection(), QRectF(0, 0, 100, 100));

    scene.keyboardHandlerDidPressCrop();

    ASSERT_EQ(editor.events.last(), QStringLiteral("crop"));
    // The view shows 800 pixels across 400 points, so 100 points become 200 pixels.
    EXPECT_EQ(editor.croppedRect, QRect(0, 0, 200, 200));
    EXPECT_EQ(editor.croppedImage.size(), QSize(200, 200));
    EXPECT_EQ(editor.croppedImage.pixel(0, 0), qRgb(0, 0, 255));
    // The last pixel shows that the cut was taken at full size and not scaled up from the view.
    EXPECT_EQ(editor.croppedImage.pixel(199, 199), qRgb(199, 199, 255));
    EXPECT_TRUE(scene.isActive()) << "the editor ends the mode once it has opened the cut";
    EXPECT_TRUE(alerts->errors.isEmpty());
}

TEST_F(CropSceneTest, OnlyThePartOfTheSelectionInsideTheImageIsCut)
{
    startCrop();
    moveSelection({200, 150}); // (350, 250, 100, 100): half of it beyond the right and bottom edges
    scene.cropSettingsViewDidPressCrop();

    // Inside the 400 x 300 view only (350, 250, 50, 50) is left of the selection; doubled, that is
    // (700, 500, 100, 100).
    EXPECT_EQ(editor.croppedRect, QRect(700, 500, 100, 100));
    EXPECT_EQ(editor.croppedImage.size(), QSize(100, 100));
    // 700 % 256 = 188 and 500 % 256 = 244.
    EXPECT_EQ(editor.croppedImage.pixel(0, 0), qRgb(700 % 256, 500 % 256, 255));
}

TEST_F(CropSceneTest, ASelectionOutsideTheImageIsReportedAndTheCropGoesOn)
{
    startCrop();
    // Puts the selection at x = 550, wholly to the right of the 400 wide image, so nothing is left
    // to cut.
    moveSelection({400, 0});
    scene.cropSettingsViewDidPressCrop();

    EXPECT_FALSE(editor.events.contains(QStringLiteral("crop")));
    EXPECT_EQ(alerts->errors, QStringList({localizedDescription(CropSceneProcessorError::cantCropCGImage)}));
    EXPECT_TRUE(scene.isActive());
    // The selection is neither reset nor pushed back into the image by the failure.
    EXPECT_EQ(selection(), QRectF(550, 100, 100, 100));
}

TEST_F(CropSceneTest, AnImageThatCannotBeRenderedOrAMissingDataSourceIsReported)
{
    startCrop();
    editor.rendered = QImage();
    scene.cropSettingsViewDidPressCrop();
    // The type is spelled out because the template can't deduce it from nullptr.
    scene.setDataSource<FakeCropEditor>(nullptr);
    scene.cropSettingsViewDidPressCrop();

    EXPECT_EQ(alerts->errors.size(), 2);
    // The two failures must be told apart by their texts.
    EXPECT_NE(alerts->errors.at(0), alerts->errors.at(1));
    EXPECT_FALSE(editor.events.contains(QStringLiteral("crop")));
    EXPECT_TRUE(scene.isActive());
}

TEST_F(CropSceneTest, TheSizeLabelShowsTheWholePointsAroundTheSelection)
{
    startCrop();
    // Moves the selection to (10.3, 20.4), so its right edge is at 110.3 and its bottom edge at
    // 120.4.
    moveSelection({-139.7, -79.6});
    CropSelectedAreaView& view = *scene.cropView();
    auto& knobs = const_cast<WebcamKnobsManager&>(view.knobsManager());
    view.didBeginDraggingKnob(knobs, ResizeSide::rightBottom, {});
    view.didDragKnob(knobs, ResizeSide::rightBottom, {}, {-0.4, -0.2}); // y upwards: 0.2 down
    view.didEndDraggingKnob(knobs, ResizeSide::rightBottom, {});

    // The drag leaves the edges at 109.9 and 120.6. These fractions have no exact binary form,
    // hence the tolerance.
    EXPECT_NEAR(selection().width(), 99.6, 1e-9);
    EXPECT_NEAR(selection().height(), 100.2, 1e-9);
    // Whole points around the selection run from 10 to 110 and from 20 to 121, which makes 100 x
    // 101.
    EXPECT_EQ(scene.cropSettingsControl()->sizeLabel()->text(), QStringLiteral("100 x 101"));
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* action; // what the crop mode does, or nothing
};

TEST_F(CropSceneTest, ReturnAndKeypadEnterCropAndEscapeCancelsOnlyWithoutModifiers)
{
    // Keypad Enter arrives with KeypadModifier set, so that flag alone must not count as a
    // modifier, while Control added to it must.
    const KeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "crop"},
        {Qt::Key_Enter, Qt::KeypadModifier, "crop"},
        {Qt::Key_Escape, Qt::NoModifier, "end"},
        {Qt::Key_Return, Qt::ShiftModifier, ""},
        {Qt::Key_Return, Qt::ControlModifier, ""},
        {Qt::Key_Return, Qt::AltModifier, ""},
        {Qt::Key_Return, Qt::MetaModifier, ""},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier, ""},
        {Qt::Key_Escape, Qt::ShiftModifier, ""},
        {Qt::Key_C, Qt::NoModifier, ""},
    };
    for (const KeyCase& row : cases) {
        // A scene and editor of its own for each row, because a key may end the crop. No settings
        // view is set, so the log holds no bar events and a cancel leaves just "end".
        CropScene keyScene;
        FakeCropEditor keyEditor;
        keyEditor.rendered = tests::positionImage(800, 600);
        keyScene.setDelegate(&keyEditor);
        keyScene.setDataSource(&keyEditor);
        keyScene.start(&editorView, imageFrame);
        // Drops the "start" entry, leaving only what the key causes.
        keyEditor.events.clear();

        // Also true for keys that do nothing, which keeps them from reaching the editor during a
        // crop.
        EXPECT_TRUE(keyScene.handleKeyPress(key(row.key, row.modifiers)))
            << "every key belongs to a running crop: " << row.key;
        const QStringList expected = QString::fromLatin1(row.action).isEmpty()
                                         ? QStringList()
                                         : QStringList({QString::fromLatin1(row.action)});
        EXPECT_EQ(keyEditor.events, expected) << row.key << " with " << row.modifiers.toInt();
        // Ends the crops that the key left running, while keyEditor still exists; declared after
        // the scene, it is destroyed before it. After Escape there is nothing left to end.
        keyScene.finish();
    }
    // The fixture's own scene was never started in this test.
    EXPECT_FALSE(scene.handleKeyPress(key(Qt::Key_Return))) << "no crop: the editor's keys are its own";
    EXPECT_TRUE(editor.events.isEmpty());
}

TEST_F(CropSceneTest, CancelRemovesTheCropAreaAndGivesTheEditorBarItsControlsBack)
{
    startCrop();
    // QPointers, because these widgets are expected to be gone after the cancel and a plain
    // pointer could not show it.
    const QPointer<CropSelectedAreaView> cropView = scene.cropView();
    const QPointer<CropSettingsView> cropBar = scene.cropSettingsControl();
    scene.cropSettingsViewDidPressCancel();

    EXPECT_FALSE(scene.isActive());
    EXPECT_EQ(editor.events, QStringList({"start", "show bar", "hide bar", "end"}));
    // deleteLater() only posts an event, and no event loop runs here, so the deletions have to be
    // carried out by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(cropView) << "the crop area goes away";
    EXPECT_FALSE(cropBar);

    scene.finish();
    EXPECT_EQ(editor.events.count(QStringLiteral("end")), 1) << "an ended crop is not ended again";
}

TEST_F(CropSceneTest, ARebuiltEditorBarGetsAFreshCropBar)
{
    startCrop();
    FakeCropEditor newBar;
    scene.setSettingsView(&newBar);
    // The old bar window went away with its contents.
    delete editor.cropBar.data();
    // Builds a new crop bar for the crop still running; its label must show the present selection
    // at once, without waiting for a drag.
    scene.installSettings();

    ASSERT_NE(newBar.cropBar, nullptr);
    EXPECT_EQ(newBar.cropBar, scene.cropSettingsControl());
    EXPECT_EQ(scene.cropSettingsControl()->sizeLabel()->text(), QStringLiteral("100 x 100"));

    // The crop bar's buttons act on the scene.
    scene.cropSettingsControl()->cropButton()->click();
    // The untouched selection (150, 100, 100, 100), doubled. The cut still goes to the first
    // editor, as only the settings view was replaced.
    EXPECT_EQ(editor.croppedRect, QRect(300, 200, 200, 200));
    scene.cropSettingsControl()->cancelButton()->click();
    EXPECT_FALSE(scene.isActive());
    // For the same reason the new bar hears nothing of the crop or the end.
    EXPECT_EQ(newBar.events, QStringList({"show bar", "hide bar"}));
}

// An editor window that hands every key press to its crop scene first, as
// the editor's controller does.
class KeyWindow final : public QWidget {
public:
    explicit KeyWindow(CropScene& scene) : m_scene(scene) {}
    // Counts the key presses the scene did not take.
    int keysLeft = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_scene.handleKeyPress(*event))
            ++keysLeft;
    }

private:
    // Held by reference, so the scene must outlive the window; the fixture's scene outlives a
    // window local to a test.
    CropScene& m_scene;
};

TEST_F(CropSceneTest, TypedKeysOnTheXServerCropOnlyWithoutModifiers)
{
    KeyWindow window(scene);
    window.setGeometry(50, 50, 440, 320);
    window.show();
    window.activateWindow();
    // Typed keys go to the window with the keyboard focus, so sending them any earlier could lose
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    scene.start(&window, imageFrame);

    for (const char* name : {"shift+Return", "ctrl+Return", "alt+KP_Enter", "shift+Escape", "a"})
        XInput::key(QString::fromLatin1(name));
    EXPECT_FALSE(editor.events.contains(QStringLiteral("crop")));
    EXPECT_TRUE(scene.isActive());

    XInput::key(QStringLiteral("KP_Enter"));
    EXPECT_EQ(editor.events.count(QStringLiteral("crop")), 1) << "keypad Enter";
    XInput::key(QStringLiteral("Return"));
    // A crop leaves the mode on, so Return cuts a second time.
    EXPECT_EQ(editor.events.count(QStringLiteral("crop")), 2);
    XInput::key(QStringLiteral("Escape"));
    EXPECT_FALSE(scene.isActive());
    // Even the combinations that did nothing were taken by the running crop.
    EXPECT_EQ(window.keysLeft, 0);

    XInput::key(QStringLiteral("Return"));
    EXPECT_EQ(window.keysLeft, 1) << "without a crop the key is the editor's";
}

} // namespace
