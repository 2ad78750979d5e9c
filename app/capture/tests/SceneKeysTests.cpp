#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/NotificationNames.h"

#include "Platform/notifications/NotificationCenter.h"

#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/XInput.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

// The scene's keys typed through XTEST, as a person types them: they act in
// the overlay and the windows that belong to it, and leave every other
// window of the application its keys.
class SceneKeysTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        tests::SceneActionsTest::SetUp();
        inputSettings->setCaptureMode(CaptureModeType::screenshot);
        showSelection(QRectF(200, 150, 300, 200));
    }

    static void typeInto(QWidget& window, const QStringList& keys)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const QString& key : keys)
            XInput::key(key);
    }

    bool sceneIsUp() const { return scene->state() == ScreenCaptureState::selection; }

    QWidget& overlay() const { return *scene->windows().overlayWindow(); }
    std::optional<AnnotationMode> toolInPalette() const
    {
        return scene->windows().toolbarWindowController()->viewController()->annotationsView().selectedMode();
    }
};

TEST_F(SceneKeysTest, TheKeysActInTheScenesWindowsAndLeaveAnAlertAndATextFieldTheirs)
{
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    typeInto(*scene->windows().toolbarWindowController()->window(), {QStringLiteral("g")});
    ASSERT_TRUE(waitFor([&] { return inputSettings->captureModeType() == CaptureModeType::gif; }))
        << "the toolbar's window belongs to the overlay";

    // As the alerts presenter shows an error over the scene.
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Error"),
                      QStringLiteral("The movie could not be written."), QMessageBox::Close);
    alert.setWindowModality(Qt::ApplicationModal);
    alert.show();
    typeInto(alert, {QStringLiteral("s"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !alert.isVisible(); })) << "Escape closes the alert";
    EXPECT_EQ(inputSettings->captureModeType(), CaptureModeType::gif);
    EXPECT_TRUE(sceneIsUp());

    QWidget otherWindow;
    auto* textField = new QLineEdit(&otherWindow);
    (new QVBoxLayout(&otherWindow))->addWidget(textField);
    otherWindow.setGeometry(1000, 700, 300, 80);
    otherWindow.show();
    textField->setFocus();
    typeInto(otherWindow, {QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return textField->text() == QStringLiteral("v1"); }));
    EXPECT_EQ(inputSettings->captureModeType(), CaptureModeType::gif);
    EXPECT_TRUE(sceneIsUp());

    typeInto(*scene->windows().selectionController()->selectionView(), {QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }))
        << "Escape in the overlay closes the scene";
}

// In the recording modes the live screen under the selection takes the
// clicks, and the window manager gives the focus to the program clicked
// there: the scene keeps the keyboard all the same, for as long as it stands.
TEST_F(SceneKeysTest, TheKeysStayWithTheSceneWhileAnotherProgramHasTheFocus)
{
    scene->inputs().selectCaptureMode(CaptureModeType::screencast);
    ASSERT_TRUE(waitFor([&] { return scene->windows().holdsKeyboard(); }));
    // A menu of the scene takes the keyboard while it is open, and lets it
    // go when it closes; the scene takes it back.
    QMenu menu;
    menu.addAction(QStringLiteral("Freeform"));
    menu.popup(QPoint(600, 400));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.close();

    testing::OtherXClient otherProgram;
    ASSERT_TRUE(otherProgram.isConnected());
    otherProgram.takeFocus();
    // Typed again until heard: the scene takes the keyboard back a moment
    // after the menu let it go.
    EXPECT_TRUE(waitFor([&] {
        XInput::key(QStringLiteral("g"));
        return inputSettings->captureModeType() == CaptureModeType::gif;
    }));
    otherProgram.takeFocus();
    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));

    // The scene gone, the other program hears its keys again.
    tests::KeyPressCounter counter;
    otherProgram.takeFocus();
    XInput::key(QStringLiteral("x"));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(counter.presses, 0);
}

TEST_F(SceneKeysTest, AToolKeyPicksTheToolAsThePalettesButtonDoes)
{
    typeInto(overlay(), {QStringLiteral("h")});
    ASSERT_TRUE(waitFor([&] { return scene->isAnnotationModeEnabled(); }));
    EXPECT_EQ(scene->annotationMode(), AnnotationMode::highlight);
    EXPECT_EQ(toolInPalette(), AnnotationMode::highlight);
    EXPECT_FALSE(scene->windows().annotationWindowController()->ignoresMouseEvents()) << "the layer takes the mouse";

    // People give the rectangle tool the highlighter's key in the settings window.
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::h, ModifierFlags{}), ShortcutKey::annotationTypeRectangle);
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::j, ModifierFlags{}), ShortcutKey::annotationTypeHightlight);
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    // Typed wherever the keyboard went: the overlay lets the mouse and the
    // keys through while a tool is in use.
    XInput::key(QStringLiteral("h"));
    EXPECT_TRUE(waitFor([&] { return toolInPalette() == AnnotationMode::rectangle; }));
    XInput::key(QStringLiteral("j"));
    EXPECT_TRUE(waitFor([&] { return toolInPalette() == AnnotationMode::highlight; }));
    XInput::key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
}

TEST_F(SceneKeysTest, TheKeyOfTheToolInUseKeepsItSoTheNextDragDraws)
{
    typeInto(overlay(), {QStringLiteral("p")});
    ASSERT_TRUE(waitFor([&] { return scene->isAnnotationModeEnabled(); }));
    AnnotationViewController& layer = *scene->windows().annotationWindowController()->contentViewController();

    // The colour key after it shows when the second press has been heard.
    XInput::key(QStringLiteral("p"));
    XInput::key(QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] { return layer.selectedColor() && layer.selectedColor()->id == 1; }));
    EXPECT_TRUE(scene->isAnnotationModeEnabled()) << "a tool key selects, it never turns annotating off";
    EXPECT_EQ(scene->annotationMode(), AnnotationMode::pen);
    EXPECT_EQ(toolInPalette(), AnnotationMode::pen);

    const QRectF frame = scene->framesManager().captureFrame();
    XInput::drag(frame.center().toPoint() - QPoint(60, 30), frame.center().toPoint() + QPoint(40, 30));
    EXPECT_TRUE(waitFor([&] { return layer.annotationsParts().modelsManager->containsAnnotations(); }))
        << "the drag draws with the pen";
    EXPECT_EQ(scene->framesManager().captureFrame(), frame) << "the selection stays where it was";
}

TEST_F(SceneKeysTest, ReturnTakesTheScreenshotAndTheKeysLeaveWithTheScene)
{
    typeInto(overlay(), {QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    ASSERT_TRUE(waitFor([&] { return libraryFiles(*directories).size() == 1; }));
    EXPECT_EQ(scene->windows().overlayWindow(), nullptr);

    QWidget otherWindow;
    otherWindow.setGeometry(1000, 700, 300, 80);
    otherWindow.show();
    typeInto(otherWindow, {QStringLiteral("Return"), QStringLiteral("r"), QStringLiteral("ctrl+t")});
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(libraryFiles(*directories).size(), 1u);
    EXPECT_FALSE(scene->isAnnotationModeEnabled());
    EXPECT_TRUE(editor->openedFiles.empty());
}

// The colour picker is a window of its own that takes the keyboard: Escape
// there still ends the scene, and the toolbar going with the picker open
// takes the picker's window with it.
TEST_F(SceneKeysTest, EscapeWithTheColourPickerOpenEndsTheScene)
{
    AnyToolbarViewController& toolbar = *scene->windows().toolbarWindowController()->viewController();
    toolbar.annotationsView().roundView()->click();
    ASSERT_TRUE(toolbar.colorPickerVisible());
    const QPointer<QWidget> picker = toolbar.colorsPickerWindow();
    ASSERT_NE(picker, nullptr);

    typeInto(*picker, {QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_TRUE(waitFor([&] { return picker.isNull(); })) << "the picker's window goes with the toolbar";
}

} // namespace
} // namespace orvel
