#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/controls/tests/ControlTestSupport.h"

#include "Platform/testing/NearColours.h"
#include "Platform/testing/XInput.h"

#include <QTest>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

const QRectF selection(400, 250, 400, 250);

QColor rgbOf(const ModelColor& color)
{
    return QColor(qRound(color.red() * 255), qRound(color.green() * 255), qRound(color.blue() * 255));
}

// Annotating a frozen selection as a person does: tools picked, marks drawn
// with real drags through XTEST, and the screenshot taken from the scene.
class AnnotationRoadTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        tests::SceneActionsTest::SetUp();
        inputSettings->setCaptureMode(CaptureModeType::screenshot);
        // Each test reads the one screenshot it saves.
        for (const QString& name : tests::libraryFiles(*directories))
            QFile::remove(QDir(directories->library).filePath(name));
    }

    AnnotationWindowController& annotationWindow() const { return *scene->windows().annotationWindowController(); }
    AnnotationViewController& layer() const { return *annotationWindow().contentViewController(); }
    const annotations::Settings& canvasSettings() const { return *layer().annotationsParts().settings; }
    UndoRedoViewController& undoRedo() const
    {
        return *scene->windows().undoRedoWindowController()->contentViewController();
    }

    // Picks the tool as the toolbar's palette does, and waits until the
    // layer shows the picture it draws over and has the keyboard.
    void annotateWith(AnnotationMode mode)
    {
        scene->setAnnotationMode(mode);
        scene->setAnnotationModeEnabled(true);
        ASSERT_TRUE(waitFor([&] { return layer().image().has_value(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(annotationWindow().window()));
        // The canvas hears of the tool a main-queue turn or two later.
        testing::processEventsFor(std::chrono::milliseconds(200));
    }

    void drag(const QPointF& from, const QPointF& to)
    {
        XInput::drag(from.toPoint(), to.toPoint());
        ASSERT_TRUE(waitFor([&] { return layer().annotationsParts().modelsManager->containsAnnotations(); }));
    }

    // The screenshot the shutter saves into the library.
    QImage savedScreenshot()
    {
        scene->actions().recordButtonPressed();
        if (!waitFor([&] { return tests::libraryFiles(*directories).size() == 1; }))
            return {};
        return QImage(QDir(directories->library).filePath(tests::libraryFiles(*directories).front()));
    }

    // The frozen picture of the fixture at a pixel of the selection.
    static QColor frozenAt(const QImage& picture, int x)
    {
        return x < picture.width() / 2 ? QColor(Qt::red) : QColor(Qt::blue);
    }
};

TEST_F(AnnotationRoadTest, TheToolAndColourKeysReachTheCanvasWhileTheAnnotationWindowHasTheKeyboard)
{
    showSelection(selection);
    annotateWith(AnnotationMode::pen);

    struct ToolKey {
        const char* key;
        AnnotationMode mode;
        CanvasItemType itemType;
    };
    for (const ToolKey& row : {ToolKey{"a", AnnotationMode::arrow, CanvasItemType::arrow},
                               ToolKey{"r", AnnotationMode::rectangle, CanvasItemType::rect},
                               ToolKey{"p", AnnotationMode::pen, CanvasItemType::pen},
                               ToolKey{"t", AnnotationMode::text, CanvasItemType::text},
                               ToolKey{"o", AnnotationMode::credentials, CanvasItemType::obfuscate},
                               ToolKey{"h", AnnotationMode::highlight, CanvasItemType::highlight},
                               ToolKey{"n", AnnotationMode::number, CanvasItemType::number}}) {
        SCOPED_TRACE(row.key);
        XInput::key(QString::fromLatin1(row.key));
        EXPECT_TRUE(waitFor([&] {
            return scene->annotationMode() == row.mode && layer().annotationMode() == row.mode
                && canvasSettings().currentAnnotationTypeSubject().value() == row.itemType;
        }));
    }

    struct ColourKey {
        const char* key;
        QColor rgb;
    };
    for (const ColourKey& row : {ColourKey{"2", QColor(255, 196, 62)}, ColourKey{"3", QColor(19, 208, 171)},
                                 ColourKey{"4", QColor(252, 28, 116)}, ColourKey{"5", QColor(96, 97, 237)},
                                 ColourKey{"1", QColor(255, 74, 1)}}) {
        SCOPED_TRACE(row.key);
        XInput::key(QString::fromLatin1(row.key));
        EXPECT_TRUE(waitFor([&] { return rgbOf(canvasSettings().createColorSubject().value()) == row.rgb; }));
    }
    EXPECT_TRUE(scene->isAnnotationModeEnabled());
}

// A text typed into the corner of a whole-screen selection where the
// copy-text button lies: the button keeps off the text as it grows, and goes
// back to its corner once the typing ends.
TEST_F(AnnotationRoadTest, TheCopyTextButtonKeepsOffTheTextBeingTyped)
{
    const QRectF whole = screen().geometry();
    showSelection(whole);
    QWidget* button = scene->windows().ocrToolbarWindowController()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
    const QRect corner = button->geometry();
    annotateWith(AnnotationMode::text);

    const QPoint clicked = corner.center() - QPoint(30, 0);
    XInput::click(clicked);
    ASSERT_TRUE(waitFor([&] { return layer().typedTextFrame().has_value(); }));
    EXPECT_TRUE(layer().typedTextFrame()->contains(clicked)) << "the frame is the new text's";
    EXPECT_LT(layer().typedTextFrame()->width(), 100);
    for (const char* key : {"h", "e", "l", "l", "o", "space", "w", "o", "r", "l", "d"}) {
        SCOPED_TRACE(key);
        XInput::key(QString::fromLatin1(key));
        EXPECT_TRUE(waitFor([&] {
            const std::optional<QRect> text = layer().typedTextFrame();
            return text && !button->geometry().intersects(*text) && whole.contains(button->geometry());
        })) << "the button covers the text";
    }
    const QRect typed = *layer().typedTextFrame();
    EXPECT_GT(typed.height(), 40) << "the text wrapped";

    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !layer().isEditingText(); }));
    EXPECT_TRUE(waitFor([&] { return button->geometry() == corner; })) << "the button is back in its corner";
}

// The same over the live screen: the layer's picture was read from a screen
// that showed the button, yet where the button moved away from, the layer
// shows the screen that lies below. The scene came either with a frozen
// picture and was switched to video and back, or in video mode without one
// (its overlay then has only the screen it read as it opened).
TEST_F(AnnotationRoadTest, TheLayerOverTheLiveScreenShowsNoControlWhereTheCopyTextButtonMovedFrom)
{
    const QRectF whole = screen().geometry();
    const QImage below = screen().grabWindow(0).toImage();
    struct Start {
        const char* name;
        std::function<bool()> open;
    };
    for (const Start& start : {
             Start{"switched to video and back",
                   [&] {
                       if (!startAreaSelectionWith(whole))
                           return false;
                       scene->inputs().selectCaptureMode(CaptureModeType::screencast);
                       return true;
                   }},
             Start{"opened in video mode without a picture",
                   [&] {
                       scene->startSelection(&screen(), std::nullopt, CaptureModeType::screencast, whole);
                       return waitFor([&] {
                           return scene->windows().selectionController()
                               && scene->windows().selectionController()->selectionView()->hasBackdrop();
                       });
                   }},
         }) {
        SCOPED_TRACE(start.name);
        ASSERT_TRUE(start.open());
        ASSERT_EQ(scene->framesManager().captureFrame(), whole);
        scene->inputs().selectCaptureMode(CaptureModeType::screenshot);
        ASSERT_FALSE(scene->windows().showsFrozenPicture());
        QWidget* button = scene->windows().ocrToolbarWindowController()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
        const QRect corner = button->geometry();
        // The layer's picture is to be read from a screen that shows the button.
        ASSERT_TRUE(waitFor([&] {
            const QImage shown = screen().grabWindow(0).toImage();
            const qreal ratio = shown.devicePixelRatio();
            for (int y = corner.top(); y <= corner.bottom(); ++y) {
                for (int x = corner.left(); x <= corner.right(); ++x) {
                    const QPoint pixel = QPoint(x, y) * ratio;
                    if (!testing::isNear(shown.pixelColor(pixel), below.pixelColor(pixel)))
                        return true;
                }
            }
            return false;
        })) << "the button is on the screen";
        annotateWith(AnnotationMode::text);

        // A short word typed just left of the corner: wrapping at the
        // screen's edge, it still leaves the corner's outer columns
        // uncovered, where a longer text would cover the whole corner.
        XInput::click(QPoint(corner.left() - 20, corner.center().y()));
        ASSERT_TRUE(waitFor([&] { return layer().typedTextFrame().has_value(); }));
        for (const char* key : {"h", "i"})
            XInput::key(QString::fromLatin1(key));
        ASSERT_TRUE(waitFor([&] { return !button->geometry().intersects(*layer().typedTextFrame()); }));

        const QImage painted = layer().grab().toImage();
        const qreal ratio = painted.devicePixelRatio();
        int uncovered = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y) {
            for (int x = corner.left(); x <= corner.right(); ++x) {
                const QPoint point(x, y);
                // The text's knobs reach a little beyond its frame.
                if (button->geometry().contains(point)
                    || layer().typedTextFrame()->adjusted(-12, -12, 12, 12).contains(point))
                    continue;
                ++uncovered;
                const QPoint inLayer = layer().mapFromGlobal(point) * ratio;
                ASSERT_TRUE(testing::isNear(painted.pixelColor(inLayer), below.pixelColor(point * ratio)))
                    << "the layer shows the button at " << x << "," << y;
            }
        }
        EXPECT_GT(uncovered, 20) << "the button left its corner";

        scene->setState(ScreenCaptureState::hidden);
        ASSERT_TRUE(waitFor([&] { return !button->isVisible(); }));
    }
}

TEST_F(AnnotationRoadTest, NoKeyActsWhileATextIsTypedAndTheKeysComeBackAfterIt)
{
    showSelection(selection);
    annotateWith(AnnotationMode::text);

    XInput::click(selection.center().toPoint());
    ASSERT_TRUE(waitFor([&] { return layer().isEditingText(); }));
    for (const char* key : {"r", "2", "ctrl+t"})
        XInput::key(QString::fromLatin1(key));
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(scene->annotationMode(), AnnotationMode::text);
    EXPECT_EQ(rgbOf(canvasSettings().createColorSubject().value()), QColor(255, 74, 1));
    EXPECT_TRUE(recognizer->images().empty()) << "the text is not recognised either";

    // Escape ends the typing, not the capture.
    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !layer().isEditingText(); }));
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    XInput::key(QStringLiteral("r"));
    EXPECT_TRUE(waitFor([&] { return scene->annotationMode() == AnnotationMode::rectangle; }));
}

// The saved picture is the frozen screen pixel for pixel, except where the
// arrow lies.
TEST_F(AnnotationRoadTest, AnArrowDrawnByADragIsInTheSavedScreenshotOverTheFrozenScreen)
{
    showSelection(selection);
    annotateWith(AnnotationMode::arrow);
    const QPointF from = selection.topLeft() + QPointF(60, 60);
    const QPointF to = selection.topLeft() + QPointF(220, 160);
    drag(from, to);

    const QImage saved = savedScreenshot();
    const qreal ratio = screen().devicePixelRatio();
    ASSERT_EQ(saved.size(), (selection.size() * ratio).toSize());
    QRect changed;
    bool arrowColoured = false;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            const QColor pixel = saved.pixelColor(x, y);
            if (pixel == frozenAt(saved, x))
                continue;
            changed |= QRect(x, y, 1, 1);
            arrowColoured = arrowColoured || testing::isNear(pixel, QColor(255, 74, 1));
        }
    }
    EXPECT_TRUE(arrowColoured) << "the arrow is drawn in the first colour";
    const QRectF arrowArea = QRectF(from - selection.topLeft(), to - selection.topLeft()).adjusted(-30, -30, 30, 30);
    EXPECT_TRUE(QRectF(arrowArea.topLeft() * ratio, arrowArea.bottomRight() * ratio).contains(QRectF(changed)))
        << "changed pixels lie in " << changed.x() << "," << changed.y() << " " << changed.width() << "x"
        << changed.height();
}

// The obfuscation tool covers its area with squares in the frozen picture's
// own colours: blue squares appear over the red half.
TEST_F(AnnotationRoadTest, TheObfuscationToolFillsItsAreaFromTheFrozenPicture)
{
    showSelection(selection);
    annotateWith(AnnotationMode::credentials);
    const QRectF area(selection.topLeft() + QPointF(30, 30), QSizeF(140, 160));
    drag(area.topLeft(), area.bottomRight());
    // The pattern is made off the main thread; the area is black until then.
    const QPoint middle = (area.center() - selection.topLeft()).toPoint();
    ASSERT_TRUE(waitFor([&] {
        QImage transparent(selection.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        const QColor shown = layer().render(transparent).pixelColor(middle);
        return shown.alpha() == 255 && shown != QColor(Qt::black);
    }));

    const QImage saved = savedScreenshot();
    ASSERT_FALSE(saved.isNull());
    const qreal ratio = screen().devicePixelRatio();
    const QRect inside = QRectF((area.topLeft() - selection.topLeft()) * ratio, area.size() * ratio)
                             .toRect()
                             .adjusted(8, 8, -8, -8);
    int blue = 0;
    int other = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = saved.pixelColor(x, y);
            blue += pixel == QColor(Qt::blue);
            other += pixel != QColor(Qt::blue) && pixel != QColor(Qt::red);
        }
    }
    EXPECT_GT(blue, 0) << "the area lies in the red half";
    EXPECT_EQ(other, 0);
}

// From a countdown on, the annotations stay on the live screen as they are,
// and everything else of the selection is the programs' being recorded.
TEST_F(AnnotationRoadTest, AfterACountdownStartsClicksReachTheWindowBeneathAndTheUndoControlHides)
{
    testing::PressRecorder below;
    below.setWindowTitle(QStringLiteral("Another program"));
    below.setGeometry(selection.adjusted(-50, -50, 50, 50).toRect());
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    annotateWith(AnnotationMode::arrow);
    const QPointF from = selection.topLeft() + QPointF(60, 60);
    const QPointF to = selection.topLeft() + QPointF(220, 160);
    drag(from, to);
    ASSERT_TRUE(waitFor([&] { return undoRedo().undoButton()->isVisible(); }));

    scene->startCountdownBeforeRecording(3, QStringLiteral("Button Click"));
    testing::processEventsFor(std::chrono::milliseconds(200));

    EXPECT_TRUE(undoRedo().isHidden());
    const QWidget* undoRedoWindow = scene->windows().undoRedoWindowController()->window();
    EXPECT_FALSE(undoRedoWindow->mask().intersects(undoRedoWindow->rect())) << "nothing of the control is left on screen";
    const QWidget* layerWindow = annotationWindow().window();
    const QPointF onArrow = (from + to) / 2;
    const QPointF awayFromArrow = selection.topLeft() + QPointF(320, 200);
    EXPECT_TRUE(layerWindow->mask().contains(layerWindow->mapFromGlobal(onArrow.toPoint())))
        << "the arrow stays on screen";
    EXPECT_FALSE(layerWindow->mask().contains(layerWindow->mapFromGlobal(awayFromArrow.toPoint())));
    EXPECT_FALSE(layerWindow->mask().contains(layerWindow->mapFromGlobal(from.toPoint() - QPoint(6, 6))))
        << "the arrow's knobs go with its selection";

    for (const QPointF& point : {awayFromArrow, onArrow})
        XInput::click(point.toPoint());
    EXPECT_TRUE(waitFor([&] { return below.presses == 2; })) << below.presses << " presses reached the window";
    EXPECT_EQ(layer().annotationsParts().modelsManager->allModels().size(), 1U) << "the clicks drew nothing";

    XInput::key(QStringLiteral("r"));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(scene->annotationMode(), AnnotationMode::arrow) << "the tool keys are gone";
}

// The control sits off the selection, where no click meant for the capture
// reaches it, beside a selection larger than 160 by 80, and shows the steps
// the canvas can take.
TEST_F(AnnotationRoadTest, TheUndoControlSitsOffTheSelectionAndShowsOnlyThePossibleSteps)
{
    struct Placement {
        QRectF selection;
        bool shown;
    };
    for (const Placement& row : {Placement{QRectF(300, 200, 160, 81), false}, Placement{QRectF(300, 200, 161, 81), true},
                                 Placement{QRectF(300, 200, 161, 80), false}, Placement{selection, true}}) {
        SCOPED_TRACE(row.selection.width());
        showSelection(row.selection);
        const QWidget* window = scene->windows().undoRedoWindowController()->window();
        EXPECT_EQ(window->geometry(), scene->framesManager().layout().undoRedoFrame().toRect());
        EXPECT_FALSE(QRectF(window->geometry()).intersects(row.selection));
        EXPECT_EQ(undoRedo().isHidden(), !row.shown);
        scene->setState(ScreenCaptureState::hidden);
    }

    showSelection(selection);
    EXPECT_FALSE(undoRedo().undoButton()->isVisible()) << "nothing to undo yet";
    EXPECT_FALSE(undoRedo().redoButton()->isVisible());
    annotateWith(AnnotationMode::rectangle);
    drag(selection.topLeft() + QPointF(40, 80), selection.topLeft() + QPointF(200, 200));
    ASSERT_TRUE(waitFor([&] { return undoRedo().undoButton()->isVisible(); }));
    EXPECT_FALSE(undoRedo().redoButton()->isVisible());

    UndoRedoButton* undo = undoRedo().undoButton();
    XInput::click(undo->mapToGlobal(undo->rect().center()));
    ASSERT_TRUE(waitFor([&] { return undoRedo().redoButton()->isVisible(); }));
    EXPECT_FALSE(undoRedo().undoButton()->isVisible());
    EXPECT_FALSE(layer().annotationsParts().modelsManager->containsAnnotations());
    EXPECT_TRUE(layer().undoAnalyticsTapped().value().value_or(false));
}

} // namespace
} // namespace orvel
