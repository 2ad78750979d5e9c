#include "SceneActionsFixture.h"

#include "app/capture/toolbars/ToolbarWindowController.h"

#include "Platform/testing/XInput.h"

#include <QLineEdit>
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
        ServiceContainer::shared()
            .resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"))
            ->writeInitialShortcutsIfNeeded();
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
};

TEST_F(SceneKeysTest, TheKeysActInTheScenesWindowsAndLeaveAnAlertAndATextFieldTheirs)
{
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    typeInto(*scene->windows().toolbarWindowController()->window(), {QStringLiteral("g")});
    ASSERT_TRUE(waitFor([&] { return inputSettings->captureModeType() == CaptureModeType::gif; }))
        << "the toolbar's window belongs to the overlay";

    // As the alerts presenter shows an error over the scene.
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Error"),
                      QStringLiteral("Screen recording is not available yet."), QMessageBox::Close);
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

} // namespace
} // namespace orvel
