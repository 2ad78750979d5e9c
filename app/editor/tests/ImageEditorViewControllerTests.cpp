/*
 * Tests the picture editor's controller in a real window: most tests send keys and mouse moves
 * through the X server, some call the controller directly, and the checks read the canvas models,
 * the tool state, the closing results or the saved picture. The fixtures build on each other: the
 * first registers services and opens a bare editor, the next adds a view model that collects
 * results, and the typing, sharing and question fixtures stand on that one. A test opens the
 * editor first, since controller_ is null until then and stale after editor.reset(). Input arrives
 * asynchronously, so checks follow a wait.
 */
#include "app/editor/crop/CropScene.h"
#include "app/editor/crop/CustomNoImageButton.h"
#include "app/editor/model/ImageEditorViewModelDelegate.h"
#include "app/editor/resize/ResizeScene.h"
#include "app/editor/resize/ResizeSettingsView.h"
#include "app/editor/view/ImageEditorMainView.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/annotationtools/AnnotationMenu.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/core/NotificationNames.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/settings/Settings.h"
#include "app/core/system/AlertsPresenter.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/ShownAlerts.h"

#include "Annotations/canvas/text/TextAnnotationView.h"
#include "Annotations/model/Number.h"
#include "Annotations/model/Text.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

// An editor of a 500 × 400 picture at (200, 150), active, with the shortcuts
// of a first start; keys and clicks go through XTEST as a person's would.
class ImageEditorViewControllerTest : public ::testing::Test {
protected:
    // Serves both as the window's place on the screen and, by its size, as the picture's size. One
    // picture point is therefore one screen pixel, and the expected numbers in the tests below are
    // worked out from these four.
    static constexpr QRect frame{200, 150, 500, 400};

    // Empties the shared container first, so that nothing registered by an earlier test in the
    // process is resolved here. The log, the analytics and the hot keys are kept as members as
    // well, so that a test can read or change what the editor works with.
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        hotKeySettings = testing::registerHotKeySettingsWithDefaultShortcuts();
    }
    // The editor goes first, while its services are still registered; emptying the container
    // before that would leave it to close without them. It also means the editor is gone before
    // the members of the derived fixtures, which its callbacks write to, are destroyed.
    void TearDown() override
    {
        editor.reset();
        ServiceContainer::shared().removeAll();
    }

    // The controller is set up before its view loads.
    void openEditor(const std::function<void(ImageEditorViewController&)>& setUp = {})
    {
        QImage image(frame.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        AnnotationsCanvasFactory::Canvas canvas = AnnotationsCanvasFactory::instantiate();
        // release() gives the canvas view up to the main view as a bare pointer, while the
        // canvas's other parts go to the controller on the next line. The two must come from the
        // same instantiate() call to belong together.
        auto* mainView = new ImageEditorMainView(image, canvas.canvasView.release(), QRect(QPoint(), frame.size()));
        auto controller = std::make_unique<ImageEditorViewController>(mainView, &cropScene, nullptr, canvas.parts);
        editor = std::make_unique<ImageEditorWindowController>(std::make_unique<ImageEditorWindow>(frame),
                                                               std::move(controller));
        // The controller was moved into the window controller, so it is fetched back as a plain
        // pointer. It is good for as long as editor holds its object; a test that resets editor
        // must open a new one before it uses controller_ again.
        controller_ = editor->editorViewController();
        if (setUp)
            setUp(*controller_);
        controller_->loadView();
        editor->window()->show();
        // Keys sent through the X server go to the window that has the focus, so the helper does
        // not return normally until the window is active. A key typed earlier could land in
        // another window.
        editor->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
        // Settings reach the canvas one turn later.
        testing::processEventsFor(std::chrono::milliseconds(50));
    }

    // Reads the colour from the canvas settings and not from the palette, so that a test can
    // compare the two.
    ModelColor currentColor() const { return controller_->annotationsParts().settings->createColorSubject().value(); }
    std::vector<AnnotationModel> models() const { return controller_->annotationsParts().modelsManager->allModels(); }
    // The key goes to the X server and comes back as an event, so the event loop runs for 60 ms
    // before the caller checks anything. Tests that type many letters call XInput::key directly
    // and then wait for the finished text instead.
    void type(const QString& key)
    {
        XInput::key(key);
        testing::processEventsFor(std::chrono::milliseconds(60));
    }
    // Turns a point of the picture into a point of the screen: (100, 100) becomes (300, 250). This
    // holds while the window stands at its first place and shows the picture at full size; after a
    // move or a resize the result is off.
    QPoint onImage(int x, int y) const { return frame.topLeft() + QPoint(x, y); }
    // A rectangle drawn with its tool's key and the mouse, left selected.
    void drawRectangle()
    {
        // Needs an empty canvas, as the wait below is for exactly one model. The drag runs from
        // (300, 250) to (450, 350) on the screen. The rectangle tool stays chosen afterwards, and
        // callers rely on the selection, for instance to delete the shape with BackSpace.
        type(QStringLiteral("r"));
        XInput::drag(onImage(100, 100), onImage(250, 200));
        ASSERT_TRUE(testing::processEventsUntil([&] { return models().size() == 1; }));
        ASSERT_TRUE(controller_->annotationsParts().modelsManager->selectedAnnotation());
    }

    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<HotKeySettingsService> hotKeySettings;
    // Declared before editor, so it is destroyed after it: the controller is given this object's
    // address and does not own it.
    CropScene cropScene;
    std::unique_ptr<ImageEditorWindowController> editor;
    ImageEditorViewController* controller_ = nullptr;
};

// The digits run 2 to 5 and then 1, because the editor starts with orange: pressing 1 first would
// pass even if the key did nothing. Ending on orange also prepares the last check, where a Ctrl+3
// taken for a plain 3 would give green.
TEST_F(ImageEditorViewControllerTest, DigitsPickThePaletteColours)
{
    openEditor();
    EXPECT_EQ(currentColor(), ModelColors::orange);
    const std::pair<const char*, ModelColor> cases[] = {
        {"2", ModelColors::yellow}, {"3", ModelColors::green}, {"4", ModelColors::fuschia},
        {"5", ModelColors::violet}, {"1", ModelColors::orange},
    };
    for (const auto& [key, colour] : cases) {
        type(QString::fromLatin1(key));
        EXPECT_EQ(currentColor(), colour) << key;
        // The canvas and the palette hold the colour separately, so both are checked after each
        // key; a key that changed the drawing colour alone would leave the wrong swatch marked.
        EXPECT_EQ(controller_->mainView()->colorsPickerView()->selectedColor()->color, colour) << key;
    }
    // A digit with a modifier is no colour key.
    type(QStringLiteral("ctrl+3"));
    EXPECT_EQ(currentColor(), ModelColors::orange);
}

TEST_F(ImageEditorViewControllerTest, LettersPickTheTools)
{
    openEditor();
    EXPECT_FALSE(controller_->annotationMode());
    const std::pair<const char*, AnnotationMode> cases[] = {
        {"a", AnnotationMode::arrow},     {"r", AnnotationMode::rectangle}, {"p", AnnotationMode::pen},
        {"t", AnnotationMode::text},      {"o", AnnotationMode::credentials}, {"h", AnnotationMode::highlight},
        {"n", AnnotationMode::number},
    };
    // Each key picks a tool other than the one before it, so no pass can succeed on the state left
    // by the last. Interaction with the canvas must be on too, or the tool would be chosen and
    // still draw nothing.
    for (const auto& [key, mode] : cases) {
        type(QString::fromLatin1(key));
        EXPECT_EQ(controller_->annotationMode(), mode) << key;
        EXPECT_TRUE(controller_->annotationsParts().settings->isUserInteractionEnabled().value()) << key;
    }
}

// The 2 comes first to move the colour away from orange. If the 1 still picked its colour, the
// colour would go back to orange; that it stays yellow shows the key went to the tool alone.
TEST_F(ImageEditorViewControllerTest, ToolKeySetOnADigitBeatsTheColour)
{
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::one, ModifierFlags{}), ShortcutKey::annotationTypeArrow);
    openEditor();
    type(QStringLiteral("2"));
    type(QStringLiteral("1"));
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::arrow);
    EXPECT_EQ(currentColor(), ModelColors::yellow);
}

TEST_F(ImageEditorViewControllerTest, DrawDeleteUndoRedoByKeys)
{
    openEditor();
    drawRectangle();
    // The drag drew; it did not move the window.
    EXPECT_EQ(editor->window()->pos(), frame.topLeft());

    EXPECT_TRUE(controller_->mainView()->undoRedoView()->undoButton()->isVisible());
    // The redo button stays hidden until something has been undone; the same check after Ctrl+Z
    // below expects it to be visible.
    EXPECT_FALSE(controller_->mainView()->undoRedoView()->redoButton()->isVisible());

    type(QStringLiteral("BackSpace"));
    EXPECT_TRUE(models().empty());
    type(QStringLiteral("ctrl+z"));
    EXPECT_EQ(models().size(), 1u);
    EXPECT_TRUE(controller_->mainView()->undoRedoView()->redoButton()->isVisible());
    // The step that was undone is the deletion, so redoing it deletes the rectangle again. An
    // empty canvas is the right outcome here, not one rectangle.
    type(QStringLiteral("ctrl+y"));
    EXPECT_TRUE(models().empty());
}

TEST_F(ImageEditorViewControllerTest, OneClickWithTheNumberToolPlacesOneBadge)
{
    openEditor();
    type(QStringLiteral("n"));
    XInput::click(onImage(200, 200));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !models().empty(); }));
    // The wait above ends with the first badge. These further 150 ms give a second one time to
    // appear, in case the press and the release, or two handlers, each placed one; without the
    // pause the count could be read too early.
    testing::processEventsFor(std::chrono::milliseconds(150));
    ASSERT_EQ(models().size(), 1u);
    EXPECT_TRUE(models().front().as<Number>());
}

// The pointer moves by (60, 30), so the window must go from (200, 150) to (260, 180). With no tool
// chosen the canvas leaves the drag to the window, and nothing may be drawn on the way.
TEST_F(ImageEditorViewControllerTest, WithoutToolADragMovesTheWindow)
{
    openEditor();
    XInput::drag(onImage(100, 100), onImage(160, 130));
    EXPECT_TRUE(testing::processEventsUntil([&] { return editor->window()->pos() == frame.topLeft() + QPoint(60, 30); }));
    EXPECT_TRUE(models().empty());
}

TEST_F(ImageEditorViewControllerTest, KeysOfAnotherWindowsShortcutsReachTheEditor)
{
    // The arrow set on the first colour's digit.
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::one, ModifierFlags{}), ShortcutKey::annotationTypeArrow);
    // A capture scene left up by a recording, with its own keys on "1" (its
    // first colour) and "a".
    QWidget overlay;
    overlay.setGeometry(0, 0, 100, 100);
    // Counts the runs of both shortcuts below, which capture it by reference; it stands before
    // them so that it outlives them. One counter is enough, as neither key may reach the scene
    // while the editor is active.
    int overlayKeys = 0;
    WindowShortcut overlayOne(KeyCombo(HotKeyChar::one, ModifierFlags{}), &overlay, [&] { ++overlayKeys; });
    WindowShortcut overlayArrow(KeyCombo(HotKeyChar::a, ModifierFlags{}), &overlay, [&] { ++overlayKeys; });
    overlay.show();
    openEditor();
    // Typing 2 and then 1 tells three outcomes apart: yellow with the arrow is right, orange would
    // mean the digit still picked the colour, and a raised count would mean the scene took the
    // key.
    type(QStringLiteral("2"));
    type(QStringLiteral("1"));
    EXPECT_EQ(currentColor(), ModelColors::yellow);
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::arrow);
    EXPECT_EQ(overlayKeys, 0) << "the scene takes no key from the editor";

    // Over the scene, the same key is the scene's.
    overlay.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    controller_->annotationSelected(AnnotationMode::arrow);
    type(QStringLiteral("1"));
    EXPECT_EQ(overlayKeys, 1);
    EXPECT_FALSE(controller_->annotationMode());
    EXPECT_EQ(currentColor(), ModelColors::yellow);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// The tool state and the canvas services, driven directly.
using ImageEditorViewControllerStateTest = ImageEditorViewControllerTest;

// Follows one editor through each way of choosing a tool, in an order that matters, since each
// step starts from the state the last one left. The controller, the menu and the canvas settings
// keep the state separately and are compared after the steps that should change them.
TEST_F(ImageEditorViewControllerStateTest, ToolChoicesTurnAnnotatingOnAndOff)
{
    openEditor();
    const annotations::Settings& settings = *controller_->annotationsParts().settings;
    EXPECT_FALSE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(controller_->annotationMenu().annotationMode(), std::nullopt);

    // The palette's arrow twice: on, then off again.
    controller_->annotationModeSelected(AnnotationMode::arrow);
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::arrow);
    EXPECT_EQ(controller_->annotationMenu().annotationMode(), AnnotationMode::arrow);
    EXPECT_TRUE(settings.isUserInteractionEnabled().value());
    // Choosing the same tool a second time is the way to turn it off. The tool, the enabled flag,
    // the interaction with the canvas and the canvas's current type must go together; one left
    // behind would let the canvas draw while the controller shows no tool.
    controller_->annotationModeSelected(AnnotationMode::arrow);
    EXPECT_FALSE(controller_->annotationMode());
    EXPECT_FALSE(controller_->annotationModeEnabled());
    EXPECT_FALSE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), std::nullopt);

    // The menu's Annotate without a tool picks the arrow.
    controller_->annotateMenuIsPressed();
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::arrow);
    EXPECT_EQ(controller_->annotationMenu().annotationMode(), AnnotationMode::arrow);

    // A key picks its tool without touching the menu's marks.
    type(QStringLiteral("r"));
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::rectangle);
    EXPECT_EQ(controller_->annotationMenu().annotationMode(), AnnotationMode::arrow);

    // Losing the keyboard ends annotating; coming back does not resume it.
    controller_->didResignKey();
    // The two calls stand for the window losing and regaining the keyboard. Checking after the
    // second one shows both that the tool was dropped and that it was not brought back.
    controller_->didBecomeKey();
    EXPECT_FALSE(controller_->annotationMode());
    EXPECT_FALSE(settings.isUserInteractionEnabled().value());
}

TEST_F(ImageEditorViewControllerStateTest, AnnotateInTheContextMenuTogglesAnnotatingAndPicksTheArrowWithoutTool)
{
    // Turning annotating off always drops the tool, so from off Annotate
    // always starts with the arrow; a new editor, with no tool, is off.
    const struct {
        const char* state;
        std::function<void(ImageEditorViewController&)> reach;
        // Enabled and tool are two separate things. A new editor is enabled without a tool, so
        // Annotate keeps it enabled and adds the arrow; with the rectangle chosen it turns
        // annotating off; from the two disabled states it turns annotating on with the arrow.
        bool enabledBefore;
        std::optional<AnnotationMode> modeBefore;
        bool enabledAfter;
        std::optional<AnnotationMode> modeAfter;
    } cases[] = {
        {"a new editor", [](ImageEditorViewController&) {}, true, std::nullopt, true, AnnotationMode::arrow},
        {"a tool chosen",
         [](ImageEditorViewController& controller) { controller.annotationModeSelected(AnnotationMode::rectangle); },
         true, AnnotationMode::rectangle, false, std::nullopt},
        {"the tool chosen again",
         [](ImageEditorViewController& controller) {
             controller.annotationModeSelected(AnnotationMode::rectangle);
             controller.annotationModeSelected(AnnotationMode::rectangle);
         },
         false, std::nullopt, true, AnnotationMode::arrow},
        {"the window left",
         [](ImageEditorViewController& controller) {
             controller.annotationModeSelected(AnnotationMode::rectangle);
             controller.didResignKey();
             controller.didBecomeKey();
         },
         false, std::nullopt, true, AnnotationMode::arrow},
    };
    for (const auto& c : cases) {
        openEditor();
        c.reach(*controller_);
        // Makes sure the row really reached its starting state. The checks after the trigger mean
        // nothing if it did not, so this one stops the test.
        ASSERT_EQ(std::pair(controller_->annotationModeEnabled(), controller_->annotationMode()),
                  std::pair(c.enabledBefore, c.modeBefore))
            << c.state;

        const QList<QAction*> items = controller_->annotationMenu().actions();
        // Looks the entry up by its text and not by its position, so the test does not depend on
        // the order of the menu.
        const auto annotate = std::find_if(items.begin(), items.end(), [](const QAction* item) {
            return item->text() == QStringLiteral("Annotate");
        });
        ASSERT_NE(annotate, items.end());
        (*annotate)->trigger();

        const annotations::Settings& settings = *controller_->annotationsParts().settings;
        EXPECT_EQ(controller_->annotationModeEnabled(), c.enabledAfter) << c.state;
        EXPECT_EQ(controller_->annotationMode(), c.modeAfter) << c.state;
        EXPECT_EQ(controller_->annotationMenu().annotationMode(), c.modeAfter) << c.state;
        EXPECT_EQ(settings.isUserInteractionEnabled().value(), c.enabledAfter) << c.state;
        // Only whether a type is set is compared here; which tool it is has been checked through
        // the controller and the menu just above.
        EXPECT_EQ(settings.currentAnnotationTypeSubject().value().has_value(), c.modeAfter.has_value()) << c.state;
        editor.reset();
    }
}

// The setting is written before the editor opens, as the canvas is to start with it. It is set in
// both passes, so that neither depends on a value left in the settings: false must give an image
// pattern, true must not.
TEST_F(ImageEditorViewControllerStateTest, ObfuscationShowsTheImageUnlessASolidFillIsChosen)
{
    for (const bool solid : {false, true}) {
        ServiceContainer::shared()
            .resolve<SettingsService>(QStringLiteral("settingsService"))
            ->solidColorForObfuscateTool()
            .set(solid);
        openEditor();
        EXPECT_EQ(controller_->annotationsParts().settings->obfuscateType().value().isImagePattern(), !solid);
        editor.reset();
    }
}

TEST_F(ImageEditorViewControllerStateTest, RedactedAddressesAreOneUndoStepAndReplaceTheSetBefore)
{
    openEditor();
    ModelsManager& models = *controller_->annotationsParts().modelsManager;
    controller_->setRedactedEmails(QList<QRectF>{QRectF(10, 20, 100, 30), QRectF(50, 200, 80, 20)});
    // A copy of the models, not a view of the live list. The pointer to the first rectangle below
    // points into this copy, so it stays valid when the next call replaces the set.
    const std::vector<AnnotationModel> added = models.allModels();
    ASSERT_EQ(added.size(), 2u);
    const Rect* first = added.front().as<Rect>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rectType, RectModelType::obfuscate);
    EXPECT_EQ(first->lineWidth, 5);
    EXPECT_EQ(first->color, ModelColor(1.0, 74.0 / 255.0, 1.0 / 255.0, 1.0));

    // A new set replaces the one before; none removes it. Each change is a
    // step of its own (the history closes a step at the end of a turn).
    testing::processEventsFor(std::chrono::milliseconds(50));
    controller_->setRedactedEmails(QList<QRectF>{QRectF(0, 0, 40, 10)});
    EXPECT_EQ(models.allModels().size(), 1u);
    testing::processEventsFor(std::chrono::milliseconds(50));
    controller_->setRedactedEmails(std::nullopt);
    EXPECT_TRUE(models.allModels().empty());
    EXPECT_TRUE(controller_->obfuscateModels().empty());

    // Undo brings the last set back in one step.
    testing::processEventsFor(std::chrono::milliseconds(50));
    // The numbers of rectangles so far were 2, 1 and 0. One undo must give 1: had the last two
    // changes been joined into one step, it would bring back the first set with its 2 rectangles.
    controller_->undo();
    EXPECT_EQ(models.allModels().size(), 1u);
}

} // namespace
} // namespace orvel

#include "app/editor/model/ImageEditorViewModel.h"
#include "app/library/tests/LibraryTestSupport.h"
#include "app/testing/FixedTextRecognizer.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include <QPushButton>

#include <future>

namespace orvel {
namespace {

// The editor with its view model; addresses are never found in its picture.
class ImageEditorViewControllerWithModelTest : public ImageEditorViewControllerTest {
protected:
    // Opens the editor with a view model that is set through openEditor's hook, before the view
    // loads. Each call makes a new set of library services and a new text recognizer, so their
    // records start empty. The list of results is not emptied, so a test that opens several
    // editors clears it itself. The search for addresses can be replaced by the caller.
    void openEditorWithModel(const ImageEditorOptions& options = {},
                             ImageEditorViewModel::EmailRecognizer recognizeEmails = [](const QImage&) {
                                 return RecognizedEmail::ListResult::success({});
                             })
    {
        // The library's services with the editor's own again on top.
        library.emplace();
        ServiceContainer& container = ServiceContainer::shared();
        // These registrations must come after library.emplace(), which puts in services of its
        // own. In the other order, the editor would report to the library's analytics, and the
        // events a test counts would not reach this fixture's recorder.
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        testing::registerHotKeySettings();
        recognizer = std::make_shared<testing::FixedTextRecognizer>();
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"), recognizer);
        // Starts with redaction off, so that pressing its key once turns it on and no search for
        // addresses begins by itself.
        settings()->redactEmailsEnabled().set(false);
        openEditor([this, options, recognizeEmails](ImageEditorViewController& controller) {
            // A second white picture of the same size as the one the view was given, so that view
            // and model agree on the picture and the saved file can be compared with the frame.
            QImage picture(frame.size(), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            auto model = std::make_unique<ImageEditorViewModel>(picture,
                                                                ImageEditorMode::captureScreenshot, options,
                                                                std::nullopt, recognizeEmails);
            // Each closing of the editor adds one entry. Tests check the size of the list as well
            // as its content, which shows both that the editor closed and that it did so once.
            model->setResultCallback([this](const ImageEditorOutputResult& result) { results.push_back(result); });
            controller.setViewModel(std::move(model));
        });
    }
    std::shared_ptr<SettingsService> settings() const
    {
        return ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    }
    // The colour of the redact button's image.
    QColor redactTint() const
    {
        const QImage image =
            controller_->mainView()->redactEmailsButton()->icon().pixmap(QSize(16, 16)).toImage();
        // Takes the first fully opaque pixel, since half-transparent ones at the edges of the
        // drawing would give a blended colour. If there is none, the invalid colour returned
        // equals neither of the colours the test expects.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    return QColor(image.pixel(x, y));
        return QColor();
    }

    // Empty until openEditorWithModel() fills it, so a test that reads the recorded alerts must
    // open the editor that way first.
    std::optional<testing::LibraryServices> library;
    std::shared_ptr<testing::FixedTextRecognizer> recognizer;
    std::vector<ImageEditorOutputResult> results;
};

TEST_F(ImageEditorViewControllerWithModelTest, RedactionKeyTintsTheButtonWhileOn)
{
    openEditorWithModel();
    EXPECT_EQ(redactTint(), QColor(Qt::white));
    type(QStringLiteral("e"));
    EXPECT_TRUE(controller_->viewModel()->redactEmailsEnabled().value());
    EXPECT_EQ(redactTint(), QColor(249, 213, 73));
    // The key writes the choice to the settings as well as to the view model, and the typing tests
    // use this stored value to tell whether an e reached the editor.
    EXPECT_TRUE(settings()->redactEmailsEnabled().get());
    type(QStringLiteral("e"));
    EXPECT_EQ(redactTint(), QColor(Qt::white));
}

TEST_F(ImageEditorViewControllerWithModelTest, EscapeClosesWithoutOutput)
{
    openEditorWithModel();
    type(QStringLiteral("Escape"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results.front().output);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

TEST_F(ImageEditorViewControllerWithModelTest, CropTakesTheKeysWhileItRuns)
{
    openEditorWithModel();
    controller_->presentCropScene();
    ASSERT_TRUE(controller_->isEditingSceneActive());
    EXPECT_FALSE(controller_->mainView()->annotationsContainerView()->isVisible());

    // A colour key and Escape are the crop's: the colour stays, the crop ends
    // and the editor stays open.
    type(QStringLiteral("2"));
    EXPECT_EQ(currentColor(), ModelColors::orange);
    type(QStringLiteral("Escape"));
    EXPECT_FALSE(controller_->isEditingSceneActive());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(controller_->mainView()->annotationsContainerView()->isVisible());

    // The same key as above now changes the colour. This shows that the 2 had no effect earlier
    // because the crop was running, and not because the key was dead.
    type(QStringLiteral("2"));
    EXPECT_EQ(currentColor(), ModelColors::yellow);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// Keys typed into a text or a field of the editor, through XTEST.
class ImageEditorTypingTest : public ImageEditorViewControllerWithModelTest,
                              public ImageEditorViewModelDelegate {
protected:
    bool isTextEditing() const
    {
        return controller_->annotationsParts().modelsManager->mouseInteractionHandler().isTextEditing();
    }
    // Goes through the canvas's models in their order and passes over those that are not texts, so
    // a test with a shape on the canvas still gets the texts alone.
    std::vector<QString> storedTexts() const
    {
        std::vector<QString> texts;
        for (const AnnotationModel& model : models())
            if (const Text* text = model.as<Text>())
                texts.push_back(text->text);
        return texts;
    }
    void clickInto(QWidget* widget) { XInput::click(widget->mapToGlobal(widget->rect().center())); }
    // T, a click at the point and the keys; whether the text took them.
    bool typeNewText(const QPoint& at, std::initializer_list<const char*> keys)
    {
        // The helper reports failure through its return value, because the ASSERT macros need a
        // function that returns nothing; callers wrap the call in ASSERT_TRUE. It returns false if
        // no text opens, and also if one of the keys ended the text.
        type(QStringLiteral("t"));
        XInput::click(at);
        if (!testing::processEventsUntil([&] { return isTextEditing(); }))
            return false;
        for (const char* key : keys)
            type(QString::fromLatin1(key));
        return isTextEditing();
    }

    void imageEditorDidCropImage(const QImage&, QWidget*, const QRect&) override {}
    // The fixture is itself the view model's delegate once a test calls setDelegate(this).
    // Finished resizes are recorded here with their sizes; crops are accepted and dropped.
    void imageEditorDidResizeImage(const QImage&, QWidget*, const QSize& size) override { resizes.push_back(size); }

    std::vector<QSize> resizes;
};

TEST_F(ImageEditorTypingTest, KeysStayInATextBeingTyped)
{
    openEditorWithModel();
    type(QStringLiteral("t"));
    XInput::click(onImage(150, 150));
    ASSERT_TRUE(testing::processEventsUntil([&] { return isTextEditing(); }));
    // Outside a text these keys act on the editor: 2 picks yellow, a, r and n pick tools,
    // BackSpace deletes the selection and Return closes. In a text each must leave it open, and
    // the checks after the loop show that tool and colour did not move either.
    for (const char* key : {"2", "a", "r", "n", "BackSpace", "Return"}) {
        type(QString::fromLatin1(key));
        EXPECT_TRUE(isTextEditing()) << key;
    }
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::text);
    EXPECT_EQ(currentColor(), ModelColors::orange);
    EXPECT_TRUE(results.empty()) << "no key closed the editor";

    // Escape ends the text and keeps what was typed; the keys are the editor's again.
    type(QStringLiteral("k"));
    type(QStringLiteral("Escape"));
    EXPECT_FALSE(isTextEditing());
    ASSERT_EQ(storedTexts().size(), 1u);
    // Only the end of the text is compared, as the keys before it include a BackSpace and a
    // Return. The k was typed last, so finding it there shows that the text took keys to the end
    // and that Escape kept them.
    EXPECT_TRUE(storedTexts().front().endsWith(QLatin1Char('k')));
    EXPECT_TRUE(results.empty());
    // The first Escape ended the text, so this one belongs to the editor and closes it. Two
    // presses give exactly one result.
    type(QStringLiteral("Escape"));
    EXPECT_EQ(results.size(), 1u);
}

// Undo while typing takes the typing back as one step and ends the text;
// redo brings the text back whole.
TEST_F(ImageEditorTypingTest, UndoWhileTypingTakesTheTypingBackAsOneStepAndRedoBringsItBack)
{
    openEditorWithModel();
    // The texts before typing, to compare with after the undo. A single Ctrl+Z must bring back
    // this list and must not stop at "ab", as it would if each letter were a step of its own.
    const std::vector<QString> before = storedTexts();
    type(QStringLiteral("t"));
    XInput::click(onImage(150, 150));
    ASSERT_TRUE(testing::processEventsUntil([&] { return isTextEditing(); }));
    for (const char* key : {"a", "b", "c"})
        type(QString::fromLatin1(key));

    type(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !isTextEditing(); }));
    EXPECT_EQ(storedTexts(), before);
    EXPECT_TRUE(controller_->mainView()->undoRedoView()->redoButton()->isVisible());

    type(QStringLiteral("ctrl+y"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return storedTexts().size() == before.size() + 1; }));
    const std::vector<QString> after = storedTexts();
    EXPECT_NE(std::ranges::find(after, QStringLiteral("abc")), after.end());
    EXPECT_TRUE(results.empty()) << "no key closed the editor";
}

TEST_F(ImageEditorTypingTest, ALongTextNearTheRightEdgeWrapsInItsBoxOnScreenAndInTheSavedPicture)
{
    openEditorWithModel();
    type(QStringLiteral("t"));
    XInput::click(onImage(300, 60));
    ASSERT_TRUE(testing::processEventsUntil([&] { return isTextEditing(); }));
    const QStringList words{"one", "two", "three", "four", "five", "six", "seven", "eight"};
    for (const QString& word : words) {
        for (const QChar letter : word)
            XInput::key(QString(letter));
        XInput::key(QStringLiteral("space"));
    }
    for (const char* letter : {"z", "z", "z"})
        XInput::key(QString::fromLatin1(letter));
    // The letters were sent without pauses, so the loop waits for the last three to arrive.
    // Waiting for any text at all would measure the box while words were still missing.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        auto& editing = controller_->annotationsParts().modelsManager->mouseInteractionHandler();
        return editing.isTextEditing() && editing.textAnnotationsManager().editingText()->text.endsWith("zzz");
    }));
    // Copied by value: Escape ends the editing below, and the box, the style and the text are
    // still needed afterwards to check the saved picture.
    const Text typed = *controller_->annotationsParts().modelsManager->mouseInteractionHandler()
                            .textAnnotationsManager()
                            .editingText();
    const QRectF box = typed.frame();
    // The picture is 500 wide, so the box may reach to 490; the extra half point allows for
    // rounding.
    ASSERT_LE(box.right(), 490.5) << "the box stops 10 points from the edge";

    // The typing overlay breaks its lines where the painting does.
    auto* canvasView = qobject_cast<DrawableCanvasView*>(controller_->mainView()->canvasView());
    const QTextDocument* typing = canvasView->textEditor(typed.id)->textView()->document();
    // Counts lines as they are shown and not paragraphs: a block that wraps twice has a line count
    // of three. The total is comparable with the number of lines the painting's helper computes
    // for the same text, font and width.
    int typedLines = 0;
    for (QTextBlock block = typing->begin(); block.isValid(); block = block.next())
        typedLines += block.layout()->lineCount();
    const TextAttributes attributes = typed.style.attributes();
    const std::optional<qreal> lineWidth = TextLayoutHelper::lineWidth(typed.text, attributes, box.width());
    ASSERT_TRUE(lineWidth);
    // More than two lines make sure the text really wrapped. If it stayed on one line, the
    // comparison below would hold without saying anything about where lines break.
    EXPECT_GT(typedLines, 2);
    EXPECT_EQ(typedLines, int(TextLayoutHelper::lines(typed.text, attributes.font, lineWidth).size()));

    type(QStringLiteral("Escape"));
    type(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));
    ASSERT_TRUE(results.front().output);
    const QImage saved(results.front().output->imageFileURL.toLocalFile());
    ASSERT_EQ(saved.size(), frame.size());
    // Recognizes the orange of the text on the white picture: a white pixel has full red too, but
    // its green and blue of 255 fail the limits. The box can be used as pixel coordinates
    // directly, because the saved picture has the size of the frame.
    const auto isText = [&](int x, int y) {
        const QColor colour = saved.pixelColor(x, y);
        return colour.red() > 200 && colour.green() < 140 && colour.blue() < 90;
    };
    // The last word lies on the box's last line, inside the box.
    const double lineHeight = TextLayoutHelper::textFrame(QStringLiteral("a"), typed.style.attributes(), true).height();
    bool lastLineInked = false;
    for (int y = int(box.bottom() - lineHeight); y < int(box.bottom()); ++y)
        for (int x = int(box.left()); x < int(box.right()); ++x)
            lastLineInked = lastLineInked || isText(x, y);
    EXPECT_TRUE(lastLineInked) << "the last line is painted";
    // Searches beside the box over its whole height, from three columns past its right edge, so
    // that a smoothed edge of a letter does not count as text running out.
    for (int y = int(box.top()); y < int(box.bottom()); ++y)
        for (int x = int(box.right()) + 3; x < saved.width(); ++x)
            ASSERT_FALSE(isText(x, y)) << "text painted right of its box at " << x << ", " << y;
}

// Narrowing the editor's window only shows the picture smaller: a long text
// typed near the picture's right edge, wrapped there, is saved whole and on
// its lines at the picture's full size, stored or still being typed. The
// narrowing used to refit it to one long line that ran past the picture's
// edge, and to drop a text still being typed.
TEST_F(ImageEditorTypingTest, NarrowingTheWindowLeavesTheTextsOfTheSavedPictureWhole)
{
    const QString line = QStringLiteral("abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij");
    for (const bool stillTyped : {false, true}) {
        SCOPED_TRACE(stillTyped ? "still being typed" : "stored");
        // Without this, the result of the first pass would end the second pass's wait at once, and
        // the old picture would be examined.
        results.clear();
        openEditorWithModel();
        type(QStringLiteral("t"));
        // The text starts at x = 200, which leaves at most 300 pixels for 54 characters, so that
        // it has to wrap. The height check further down confirms that it did.
        XInput::click(onImage(frame.width() - 300, 60));
        ASSERT_TRUE(testing::processEventsUntil([&] { return isTextEditing(); }));
        for (const QChar letter : line)
            XInput::key(letter == QLatin1Char(' ') ? QStringLiteral("space") : QString(letter));
        auto& handler = controller_->annotationsParts().modelsManager->mouseInteractionHandler();
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return handler.isTextEditing() && handler.textAnnotationsManager().editingText()->text == line; }));
        const QRectF box = handler.textAnnotationsManager().editingText()->frame();
        const double lineHeight =
            TextLayoutHelper::textFrame(QStringLiteral("a"), handler.textAnnotationsManager().editingText()->style.attributes(), true)
                .height();
        ASSERT_GT(box.height(), 2 * lineHeight) << "wrapped near the right edge";
        if (!stillTyped) {
            // A click at (40, 200) lies left of the text, which starts at x = 200, and so ends it.
            // It must not leave a second text behind: the list of stored texts is later compared
            // with exactly one entry.
            XInput::click(onImage(40, frame.height() / 2));
            ASSERT_TRUE(testing::processEventsUntil([&] { return !isTextEditing(); }));
        }

        QWidget* canvas = controller_->mainView()->canvasView();
        // From 500 × 400 to 300 × 240. The sides keep their ratio, so the canvas fills the new
        // width, and waiting for a width of 300 tells when the new layout is in place.
        editor->window()->resize(frame.width() * 3 / 5, frame.height() * 3 / 5);
        ASSERT_TRUE(testing::processEventsUntil([&] { return canvas->width() == frame.width() * 3 / 5; }))
            << canvas->width();
        type(QStringLiteral("ctrl+w"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));
        ASSERT_TRUE(results.front().output);
        EXPECT_EQ(storedTexts(), std::vector<QString>{line});

        const QImage saved(results.front().output->imageFileURL.toLocalFile());
        ASSERT_EQ(saved.size(), frame.size());
        // Grows to the smallest rectangle around the coloured pixels, as uniting with an empty
        // rectangle gives the other one. If nothing is painted it stays empty with its bottom at
        // -1, and the first check below fails as it should.
        QRect ink;
        for (int y = 0; y < saved.height(); ++y) {
            for (int x = 0; x < saved.width(); ++x) {
                const QColor colour = saved.pixelColor(x, y);
                if (colour.red() > 200 && colour.green() < 140 && colour.blue() < 90)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // Ink below the top of the last line shows that the last line was painted. The right side
        // has 10 pixels of leeway, far less than a text set again as one long line would overrun.
        EXPECT_GT(ink.bottom(), box.bottom() - lineHeight) << "the last line is painted";
        EXPECT_LT(ink.right(), box.right() + 10) << "no line runs past the text's box";
        EXPECT_GE(ink.left(), box.left());
        editor.reset();
    }
}

// A text still being typed when the picture is made (the context menu's
// Close Window, or Ctrl+W typed into the text or once another tool was
// chosen, which leaves the text open) is ended as a click beside it would end
// it: it is kept among the annotations, which is what tells an edited capture
// that it changed (else its picture is thrown away as unchanged), and it is
// in the saved picture.
TEST_F(ImageEditorTypingTest, ATextStillBeingTypedIsInThePictureTheEditorSaves)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+W typed into the text" : "the context menu's close");
        results.clear();
        openEditorWithModel();
        ASSERT_TRUE(typeNewText(onImage(100, 100), {"w", "w", "w"}));
        // Must be read before the editor closes, as the text being edited no longer exists
        // afterwards. It tells where to look in the saved picture.
        const QRectF box = controller_->annotationsParts()
                               .modelsManager->mouseInteractionHandler()
                               .textAnnotationsManager()
                               .editingText()
                               ->frame();

        if (byKey)
            type(QStringLiteral("ctrl+w"));
        else
            controller_->viewModel()->closeFromContextMenu();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results.front().output);
        EXPECT_EQ(storedTexts(), std::vector<QString>{QStringLiteral("www")});
        const QImage saved(results.front().output->imageFileURL.toLocalFile());
        ASSERT_EQ(saved.size(), frame.size());
        int inked = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                const QColor colour = saved.pixelColor(x, y);
                // The comparison counts as 1 or 0, so this adds up the pixels in the text's
                // colour. Asking for more than 20 keeps a few stray pixels from passing as three
                // letters.
                inked += colour.red() > 200 && colour.green() < 140 && colour.blue() < 90;
            }
        }
        EXPECT_GT(inked, 20) << "the typed text is painted in the saved picture";
        editor.reset();
    }
}

TEST_F(ImageEditorTypingTest, AClickWithTheTextToolAfterAShapeStartsATextThatTakesTheLetters)
{
    openEditorWithModel();
    drawRectangle();
    // The point (300, 300) lies outside the rectangle, which covers (100, 100) to (250, 200), so
    // the click starts a text and does not hit the shape. Each of the three letters is also a key
    // of the editor: e for redaction, a and r for tools.
    ASSERT_TRUE(typeNewText(onImage(300, 300), {"e", "a", "r"}));
    EXPECT_EQ(controller_->annotationMode(), AnnotationMode::text);
    EXPECT_FALSE(settings()->redactEmailsEnabled().get()) << "the e went into the text";
    type(QStringLiteral("Escape"));
    EXPECT_EQ(storedTexts(), std::vector<QString>{QStringLiteral("ear")});
}

TEST_F(ImageEditorViewControllerWithModelTest, TheResizeVeilDimsTheControlsButNotThePanel)
{
    openEditorWithModel();
    QWidget* palette = controller_->mainView()->annotationsView();
    // Grabs the window as it is drawn and reads one pixel at the middle of the palette. Measured
    // before and after the scene opens, the lightness shows whether the veil covers the palette,
    // without naming a colour.
    const auto shade = [&] {
        const QPoint centre = palette->mapTo(editor->window(), palette->rect().center());
        return editor->window()->grab().toImage().pixelColor(centre).lightness();
    };
    const int undimmed = shade();

    controller_->presentResizeScene();
    ResizeSettingsView* panel = controller_->resizeScene().resizeSettingsView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isVisible(); }));
    // A later layout of the editor leaves the veil on top.
    controller_->relayoutAfterResize();
    EXPECT_LT(shade(), undimmed) << "the palette lies under the veil";

    // The check box stands on the panel's own grey, not on a second dim.
    const QImage shown = editor->window()->grab().toImage();
    const QCheckBox* keep = panel->saveProportionsCheckbox();
    // The top right corner of the check box, away from its mark and label, so the pixel shows the
    // bare background. The other point lies near the panel's left edge. A check box with a
    // background of its own would make the two differ.
    const QPoint besideTheText = keep->mapTo(editor->window(), QPoint(keep->width() - 1, 1));
    const QPoint plainPanel = panel->mapTo(editor->window(), QPoint(12, panel->height() / 2));
    EXPECT_EQ(shown.pixelColor(besideTheText), shown.pixelColor(plainPanel));
}

TEST_F(ImageEditorTypingTest, ReturnInAResizeFieldResizesAndEscapeLeavesTheField)
{
    openEditorWithModel();
    controller_->viewModel()->setDelegate(this);
    controller_->presentResizeScene();
    ResizeSettingsView* panel = controller_->resizeScene().resizeSettingsView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isVisible(); }));

    clickInto(panel->widthTextField());
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->widthTextField()->hasFocus(); }));
    type(QStringLiteral("Escape"));
    // The field loses the focus while the scene stays active, so Escape works from the inside out:
    // it first leaves the field, and neither the scene nor the editor ends with the same press.
    EXPECT_FALSE(panel->widthTextField()->hasFocus());
    EXPECT_TRUE(results.empty()) << "Escape left the field, not the editor";
    EXPECT_TRUE(controller_->isEditingSceneActive());

    clickInto(panel->widthTextField());
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->widthTextField()->hasFocus(); }));
    // Selects the width already in the field, so that the digits replace it and are not added to
    // it.
    type(QStringLiteral("ctrl+a"));
    for (const char* key : {"2", "5", "0", "Return"})
        type(QString::fromLatin1(key));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !resizes.empty(); }));
    // Only the width was typed. The height follows from the picture's proportions: 250 × 400 / 500
    // = 200.
    EXPECT_EQ(resizes, std::vector<QSize>{QSize(250, 200)});
    EXPECT_TRUE(results.empty()) << "Return resized instead of closing the editor";
}

TEST_F(ImageEditorTypingTest, EscapeOnThePanelsButtonsAndCheckBoxLeavesThemAndReturnPressesTheButton)
{
    openEditorWithModel();
    controller_->viewModel()->setDelegate(this);
    const auto openPanel = [&] {
        controller_->presentResizeScene();
        ResizeSettingsView* panel = controller_->resizeScene().resizeSettingsView();
        // EXPECT and not ASSERT, as the lambda returns a value; the caller asserts that the panel
        // is not null.
        EXPECT_TRUE(panel && testing::processEventsUntil([&] { return panel->isVisible(); }));
        return panel;
    };
    // The focus is set in code, because a click on Resize or Cancel would press the button, and a
    // click on the check box would change it.
    const auto focus = [](QWidget* control) {
        control->setFocus();
        return testing::processEventsUntil([&] { return control->hasFocus(); });
    };
    ResizeSettingsView* panel = openPanel();
    ASSERT_TRUE(panel);
    for (QWidget* control : std::initializer_list<QWidget*>{panel->resizeButton(), panel->cancelButton(),
                                                             panel->saveProportionsCheckbox()}) {
        ASSERT_TRUE(focus(control));
        type(QStringLiteral("Escape"));
        EXPECT_FALSE(control->hasFocus()) << control->metaObject()->className();
        EXPECT_TRUE(results.empty()) << "Escape left the control, not the editor";
        EXPECT_TRUE(controller_->isEditingSceneActive());
    }

    // Return on Cancel cancels; on the check box it resizes.
    ASSERT_TRUE(focus(panel->cancelButton()));
    type(QStringLiteral("Return"));
    EXPECT_FALSE(controller_->isEditingSceneActive());
    EXPECT_TRUE(resizes.empty());
    // Cancel ended the scene, so the panel is opened and fetched again before the check box is
    // used. Nothing was typed into the fields, so the resize that follows asks for the picture's
    // own size, 500 × 400.
    panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(focus(panel->saveProportionsCheckbox()));
    type(QStringLiteral("Return"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !resizes.empty(); }));
    EXPECT_EQ(resizes, std::vector<QSize>{frame.size()});
    EXPECT_TRUE(results.empty());
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

TEST_F(ImageEditorViewControllerWithModelTest, ANewImageEmptiesTheCanvasAndTheWindowKeepsItsCentre)
{
    openEditorWithModel();
    controller_->setRedactedEmails(QList<QRectF>{QRectF(10, 10, 50, 20)});
    ASSERT_TRUE(controller_->containsAnnotations());

    // Turned a quarter: 450 × 500.
    QImage turned(QSize(450, 500), QImage::Format_ARGB32);
    turned.fill(Qt::gray);
    controller_->updateImage(turned);
    testing::processEventsFor(std::chrono::milliseconds(100));

    EXPECT_FALSE(controller_->containsAnnotations());
    // The middle of the first frame is (450, 350). Half of 450 × 500 taken off gives the new
    // corner: 450 - 225 = 225 and 350 - 250 = 100.
    EXPECT_EQ(editor->window()->geometry(), QRect(225, 100, 450, 500));
    EXPECT_EQ(controller_->mainView()->canvasView()->geometry(), QRect(0, 0, 450, 500));

    // Turned back, it is narrower than the tools: they stay, around it.
    QImage narrow(QSize(300, 200), QImage::Format_ARGB32);
    narrow.fill(Qt::gray);
    controller_->updateImage(narrow);
    testing::processEventsFor(std::chrono::milliseconds(100));

    const QSize room = ImageEditorMainView::roomForAllControls();
    EXPECT_EQ(editor->window()->geometry().size(), room);
    // QRect::center() works with whole numbers and a right edge of left + width - 1: for the first
    // frame (200 + 699) / 2 = 449 and (150 + 549) / 2 = 349. The window has kept this centre
    // through both changes of size.
    EXPECT_EQ(editor->window()->geometry().center(), QPoint(449, 349));
    EXPECT_EQ(controller_->mainView()->mode(), ImageEditorMainViewMode::full);
    // The window is now larger than the picture, so the canvas no longer starts at its corner. It
    // keeps its 300 × 200 and gets half of the spare room on each side.
    EXPECT_EQ(controller_->mainView()->canvasView()->geometry(),
              QRect(QPoint((room.width() - 300) / 2, (room.height() - 200) / 2), QSize(300, 200)));
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

TEST_F(ImageEditorViewControllerWithModelTest, ContextMenuStartsWithCloseAndAnnotateAlsoAfterTheKeysChanged)
{
    openEditorWithModel();
    // Reads the menu anew at each call, so the second use shows the state after the update and not
    // actions remembered from before.
    auto firstItems = [&] {
        const QList<QAction*> items = controller_->annotationMenu().actions();
        return std::tuple(items.value(0)->text(), items.value(0)->shortcut(), items.value(1)->isSeparator(),
                          items.value(2)->text(), AnnotationMenu::mode(*items.value(3)));
    };
    EXPECT_EQ(firstItems(), std::tuple(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), true,
                                       QStringLiteral("Annotate"), std::optional(AnnotationMode::arrow)));

    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::q, ModifierFlags(ModifierFlag::command)), ShortcutKey::closeImageEditorWindow);
    // The editor learns of the changed key from this notification, so it is posted after the new
    // combination is stored. The Close entry must then show Ctrl+Q and still stand first, before
    // the separator.
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_EQ(firstItems(), std::tuple(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_Q), true,
                                       QStringLiteral("Annotate"), std::optional(AnnotationMode::arrow)));
    EXPECT_EQ(controller_->annotationMenu().actions().count(
                  controller_->annotationMenu().actions().value(0)),
              1);
}

TEST_F(ImageEditorViewControllerWithModelTest, FilterMenuMarksTheCurrentFilterAndChoosesById)
{
    openEditorWithModel();
    const FiltersManager& filters = controller_->viewModel()->filtersManager();
    const std::vector<SelectorFilterValue> values = filters.selectorValues();
    // Two values are needed, so that the last one differs from the original image, which is marked
    // at first. With one filter, choosing the last would change nothing.
    ASSERT_GE(values.size(), 2u);

    controller_->pickFilterPressed(controller_->mainView()->pickFilterButton());
    ASSERT_TRUE(controller_->filterMenu());
    const QList<QAction*> items = controller_->filterMenu()->actions();
    ASSERT_EQ(items.size(), qsizetype(values.size()));
    EXPECT_TRUE(items.front()->isChecked());
    EXPECT_FALSE(items.back()->isChecked());
    controller_->filterMenu()->close();

    // An unknown id must leave the choice as it was. The valid id after it takes effect at once,
    // since nothing is drawn and no question has to be answered first.
    controller_->filterSelected(QStringLiteral("no such filter"));
    EXPECT_EQ(filters.selectorValue().value(), SelectorFilterValue::originalImage());
    controller_->filterSelected(values.back().id());
    EXPECT_EQ(filters.selectorValue().value(), values.back());
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

TEST_F(ImageEditorViewControllerWithModelTest, AnnotatingAgainIsTrackedWithTheCapturesProperties)
{
    ImageEditorOptions options;
    options.annotateProperties = AnalyticsProperties{{ActionProperty::width, QStringLiteral("500")}};
    openEditorWithModel(options);
    auto annotateEvents = [&] {
        return std::count_if(analytics->events.begin(), analytics->events.end(),
                             [](const testing::TrackedEvent& tracked) { return tracked.event == ActionType::annotate; });
    };
    // Annotating is on from the start: the first tool is no change.
    type(QStringLiteral("a"));
    EXPECT_EQ(annotateEvents(), 0);
    // Losing the keyboard turns annotating off, so the next tool key turns it on again, and that
    // is what is counted. The event must carry the width of 500 handed in through the options.
    controller_->didResignKey();
    controller_->didBecomeKey();
    type(QStringLiteral("r"));
    EXPECT_EQ(annotateEvents(), 1);
    EXPECT_EQ(analytics->events.back().text(ActionProperty::width), QStringLiteral("500"));
}

TEST_F(ImageEditorViewControllerWithModelTest, TheEmojiPickerHoldsBackTheWindowsActivationChanges)
{
    openEditorWithModel();
    const annotations::Settings& settings = *controller_->annotationsParts().settings;
    // Showing the picker takes the activation from the editor's window, and the controller drops
    // its tool when it loses the keyboard. The hold must end with the picker, or later changes of
    // the window would be missed.
    settings.reportEmojiPickerIsPresented(true);
    EXPECT_FALSE(editor->allowBecomeKeyEvents());
    settings.reportEmojiPickerIsPresented(false);
    EXPECT_TRUE(editor->allowBecomeKeyEvents());
}

} // namespace
} // namespace orvel

#include "app/editor/ImageEditorSharingServiceHandler.h"

#include "OrvelShared/foundation/files/TempFilesManager.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace orvel {
namespace {

// The levels the editor asks of the editor windows.
class RecordingWindowLevels final : public QObject, public ImageEditorViewControllerDelegate {
public:
    // Keeps each request in order. The sharing tests expect the list to stay empty, so opening the
    // menu or choosing one of the editor's own entries must not ask for another window level.
    void setEditorWindowsLevel(ImageEditorWindowLevel level) override { levels.push_back(level); }

    std::vector<ImageEditorWindowLevel> levels;
};

// The editor's share button, pressed as a person would.
class ImageEditorShareTest : public ImageEditorViewControllerWithModelTest {
protected:
    void openEditorAndShare()
    {
        openEditorWithModel();
        ServiceContainer::shared().registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
        // Set before the button is clicked, so that a level asked for while the menu opens is
        // recorded too.
        controller_->setDelegate(&windowLevels);
        QPushButton* share = shareButton();
        XInput::click(share->mapToGlobal(share->rect().center()));
        ASSERT_TRUE(testing::processEventsUntil([&] { return picker() && picker()->isVisible(); }));
    }
    QPushButton* shareButton() const { return controller_->mainView()->shareButton(); }
    // Null until a share menu has been opened, hence the double check in the waits. The test with
    // the running search relies on it to show that no menu was made.
    SharingServicePicker* picker() const { return controller_->sharePicker(); }
    void choose(QAction* entry)
    {
        ASSERT_NE(entry, nullptr);
        // The entry's rectangle is in the menu's own coordinates, so its middle is mapped to the
        // screen before the click. The menu must be visible by then.
        XInput::click(picker()->mapToGlobal(picker()->actionGeometry(entry).center()));
    }
    QString trigger(const ImageEditorOutputResult& result) const
    {
        // Requires a result with an output that carries this property as a text; at() and std::get
        // throw otherwise. Callers assert the output first.
        return std::get<QString>(result.output->analyticsProperties.at(ActionProperty::actionTrigger));
    }

    RecordingWindowLevels windowLevels;
};

TEST_F(ImageEditorShareTest, TheShareButtonOpensTheEditorsEntriesThenTheDesktopsAboveIt)
{
    openEditorAndShare();
    QStringList entries;
    for (const QAction* entry : picker()->actions())
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    // The key shown behind an entry is built from the current settings, so the expectation follows
    // the default shortcuts and does not repeat them.
    const auto withKey = [&](const char* text, ShortcutKey key) {
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(text), hotKeySettings->keyComboText(key).value());
    };
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Create Link (Enter)"),
                                    withKey("Copy to Clipboard", ShortcutKey::copyToPasteboard),
                                    withKey("Copy Text", ShortcutKey::copyText), QStringLiteral("-"),
                                    QStringLiteral("Send by E-mail…"), QStringLiteral("Open"),
                                    QStringLiteral("Show in File Manager")}));

    const QRect button(shareButton()->mapToGlobal(QPoint(0, 0)), shareButton()->size());
    // bottom() of a QRect is its last row, top + height - 1, so adding 1 gives the first row below
    // the menu. The menu stands directly on the button, with no gap and no overlap.
    EXPECT_EQ(picker()->geometry().bottom() + 1, button.top());
    EXPECT_EQ(picker()->geometry().left(), button.left());
    EXPECT_TRUE(windowLevels.levels.empty());
}

// One row for each of the first three entries: creating a link closes with an upload, copying the
// image fills the clipboard, and copying the text runs the recognizer once. Each row opens a new
// editor, since choosing an entry closes the one before.
TEST_F(ImageEditorShareTest, EachEditorEntryEndsTheEditorItsWayOnce)
{
    const struct {
        int entry;
        ImageEditorResultType type;
        bool imageOnClipboard;
        std::size_t textRecognitions;
    } cases[] = {
        {0, ImageEditorResultType::closeAndUpload, false, 0},
        {1, ImageEditorResultType::closeAndSaveWithoutUpload, true, 0},
        {2, ImageEditorResultType::closeAndSaveWithoutUpload, false, 1},
    };
    for (const auto& c : cases) {
        // Keeps an image from an earlier row out of the check below. With an empty clipboard the
        // image read is null and has the size (0, 0), which the rows without a copy expect.
        QGuiApplication::clipboard()->clear();
        results.clear();
        openEditorAndShare();
        choose(picker()->services().value(c.entry));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); })) << c.entry;
        if (c.textRecognitions > 0) {
            // The text may be read only after the editor has given its result, so it gets a wait
            // of its own. The pause that follows lets a second result or recognition show up
            // before the counts are checked.
            ASSERT_TRUE(testing::processEventsUntil([&] { return !recognizer->images().empty(); })) << c.entry;
        }
        testing::processEventsFor(std::chrono::milliseconds(100));

        ASSERT_EQ(results.size(), 1u) << c.entry;
        ASSERT_TRUE(results.front().output) << c.entry;
        EXPECT_EQ(results.front().output->type, c.type) << c.entry;
        EXPECT_EQ(trigger(results.front()), QStringLiteral("Share Service")) << c.entry;
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), c.imageOnClipboard ? frame.size() : QSize(0, 0)) << c.entry;
        EXPECT_EQ(recognizer->images().size(), c.textRecognitions) << c.entry;
        EXPECT_TRUE(windowLevels.levels.empty()) << c.entry;
        editor.reset();
    }
}

TEST_F(ImageEditorShareTest, WhileAddressesAreStillSoughtShareSaysSoAndOffersNoMenu)
{
    // The search for addresses ends when the test lets it.
    auto searchMayEnd = std::make_shared<std::promise<void>>();
    // Shared, because the recognizer that captures it is copied on its way to the view model, and
    // a plain future cannot be copied. The search must run outside the main thread, as it blocks
    // here while the test goes on. If the test stops early, destroying the promise releases the
    // wait as well.
    std::shared_future<void> searchEnds = searchMayEnd->get_future().share();
    openEditorWithModel({}, [searchEnds](const QImage&) {
        searchEnds.wait();
        return RecognizedEmail::ListResult::success({});
    });
    ServiceContainer::shared().registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
    type(QStringLiteral("e"));
    ASSERT_TRUE(controller_->viewModel()->redactEmailsEnabled().value());

    QPushButton* share = shareButton();
    XInput::click(share->mapToGlobal(share->rect().center()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !library->alerts->errors.isEmpty(); }));
    EXPECT_EQ(library->alerts->errors,
              QStringList{Strings::text(QStringLiteral("ime_error_emailsStillBeingRecognized"))});
    EXPECT_EQ(picker(), nullptr);

    searchMayEnd->set_value();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return !controller_->viewModel()->redactEmailsIsBeingRecognized().value(); }));
    XInput::click(share->mapToGlobal(share->rect().center()));
    EXPECT_TRUE(testing::processEventsUntil([&] { return picker() && picker()->isVisible(); }));
    // Still the one error from the first click: the second opened the menu without a complaint.
    EXPECT_EQ(library->alerts->errors.size(), 1);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

struct QuestionCase {
    // Becomes the end of the test's name through the function at the bottom, so it must differ
    // between cases and consist of letters, digits and underscores.
    const char* name;
    // Asks the question about the picture.
    std::function<void(ImageEditorViewController&)> ask;
    // Whether the picture has changed as the answer asked.
    std::function<bool(const ImageEditorViewModel&)> changed;
};

// A question about the picture (a filter that clears the annotations, a
// rotation that makes them pixels) is the editor's sheet: in front of the
// editor, which takes no drawing until it is answered, so that the answer
// does what it said to what was there when it was asked. The program's other
// windows keep their clicks meanwhile.
class ImageEditorQuestionTest : public ImageEditorViewControllerWithModelTest,
                                public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ImageEditorQuestionTest, AQuestionAboutThePictureHoldsTheEditorUntilItIsAnswered)
{
    openEditorWithModel();
    // Puts the real presenter in place of the library's recording one, since this test needs an
    // actual message box on the screen. It has to follow openEditorWithModel(), which registers
    // the library's services.
    ServiceContainer::shared().registerType<AlertsPresenterService, AlertsPresenter>(
        QStringLiteral("alertsPresenterService"));
    QPushButton other(QStringLiteral("Pin"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    other.setWindowFlag(Qt::FramelessWindowHint);
    // Starts at (739, 150), 40 pixels past the editor's last column, so a click on this window
    // cannot hit the editor. It has no frame, so its geometry is where the button itself lies.
    other.setGeometry(QRect(frame.topRight() + QPoint(40, 0), QSize(120, 50)));
    other.show();
    ASSERT_TRUE(testing::waitUntilPlaced(*other.windowHandle()));
    // Gives the question its reason: there must be an annotation that the filter or the rotation
    // would take away.
    drawRectangle();

    GetParam().ask(*controller_);
    // Turns null by itself if the box is deleted after the answer, which the last check allows
    // for.
    QPointer<QMessageBox> sheet;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        sheet = testing::shownAlert();
        return sheet && sheet->windowHandle()->isExposed();
    }));
    // Modal for its window and not for the whole application: the editor is blocked, while the
    // other window goes on taking clicks. The transient parent keeps the sheet in front of the
    // editor it belongs to.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), editor->window()->windowHandle());

    // A rectangle drawn beside the sheet, then a click on the other window:
    // once that has arrived, so had the drawing.
    const QRect drawing(onImage(20, 20), onImage(120, 90));
    // The drag has to land on the editor. Over the sheet it would draw nothing in any case, and
    // the check that nothing was drawn would prove nothing.
    ASSERT_FALSE(sheet->frameGeometry().intersects(drawing));
    XInput::drag(drawing.topLeft(), drawing.bottomRight());
    XInput::click(other.mapToGlobal(other.rect().center()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return otherClicks == 1; }));
    EXPECT_EQ(models().size(), 1u) << "nothing is drawn while the question waits";
    EXPECT_FALSE(GetParam().changed(*controller_->viewModel()));

    // The first button is the answer that goes ahead, as the picture must change afterwards. The
    // rectangle is gone in both cases, either cleared or turned into pixels.
    sheet->buttons().at(0)->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return GetParam().changed(*controller_->viewModel()); }));
    EXPECT_TRUE(models().empty());
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Questions, ImageEditorQuestionTest,
    ::testing::Values(
        QuestionCase{"filter",
                     [](ImageEditorViewController& controller) {
                         // Takes the second value, since choosing the original image, which a new
                         // editor already shows, would change nothing.
                         controller.filterSelected(controller.viewModel()->filtersManager().selectorValues().at(1).id());
                     },
                     [](const ImageEditorViewModel& model) { return model.imagesStorage().imageWithFilters.has_value(); }},
        QuestionCase{"rotation",
                     [](ImageEditorViewController& controller) {
                         controller.viewModel()->imageEditorBarDidPressRotateRight();
                     },
                     [](const ImageEditorViewModel& model) { return model.imagesStorage().updatedImage.has_value(); }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace orvel
