#include "Platform/PlatformLoader.h"
#include "Platform/input/KeyboardFocus.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/PrivateDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

// The keyboard taken from another program's window by a window of this
// program (a capture scene) goes back to it, while it is on the screen.
TEST(KeyboardFocusTest, TheKeyboardGoesBackToTheOtherProgramsWindowThatHadIt)
{
    ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
    const std::unique_ptr<KeyboardFocus> focus = PlatformLoader::forApplication().createKeyboardFocus();
    auto editor = std::make_unique<testing::OtherXClient>();
    const quint32 editorWindow = editor->takeFocus();
    EXPECT_EQ(focus->otherProgramsWindow(), std::optional(editorWindow));

    QWindow own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    own.requestActivate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return own.isActive(); }));
    EXPECT_EQ(focus->otherProgramsWindow(), std::nullopt) << "a window of this program has it";

    ASSERT_TRUE(focus->giveTo(editorWindow));
    EXPECT_TRUE(testing::processEventsUntil([&] { return focus->otherProgramsWindow() == editorWindow; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !own.isActive(); })) << "this program heard it go";

    editor.reset();
    EXPECT_FALSE(focus->giveTo(editorWindow)) << "a window gone takes nothing";
}

// Each time the keyboard comes to a window of this program it is told, also
// when it comes back at once to the window that had it, as a window
// manager's late answer to an earlier activation brings it: Qt waits a
// moment before it tells that a window lost the keyboard, and one that has
// it again by then shows no change at all. Nothing is told once asked not to.
TEST(KeyboardFocusTest, TellsOfEachTimeTheKeyboardComesToAWindowOfThisProgram)
{
    ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
    const std::unique_ptr<KeyboardFocus> focus = PlatformLoader::forApplication().createKeyboardFocus();
    testing::OtherXClient otherProgram;
    const quint32 otherWindow = otherProgram.takeFocus();
    QWindow own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    own.requestActivate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return own.isActive(); }));
    const auto ownWindow = static_cast<quint32>(own.winId());
    QList<QWindow*> told;
    focus->tellWhenGivenToThisProgram([&](QWindow& window) { told.append(&window); });

    for (int time = 1; time <= 2; ++time) {
        otherProgram.giveFocusTo(otherWindow);
        otherProgram.giveFocusTo(ownWindow);
        EXPECT_TRUE(testing::processEventsUntil([&] { return told.size() == time; })) << "time " << time;
    }
    EXPECT_EQ(told, (QList<QWindow*>{&own, &own}));

    focus->tellWhenGivenToThisProgram({});
    otherProgram.giveFocusTo(otherWindow);
    otherProgram.giveFocusTo(ownWindow);
    otherProgram.giveFocusTo(otherWindow);
    // Qt hears the last loss after the coming before it, which is not told.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !own.isActive(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2);
}

// Under a window manager no window may have the keyboard: the manager keeps
// it on a window of its own then, which is no program's. A window of this
// program that had it gives it up to that, not to another window the
// manager would choose. Inside a
// desktop of its own with a window manager (see below).
TEST(KeyboardFocusTest, DISABLED_TheKeyboardGoesToNoWindowUnderAWindowManager)
{
    const std::unique_ptr<KeyboardFocus> focus = PlatformLoader::forApplication().createKeyboardFocus();
    EXPECT_EQ(focus->otherProgramsWindow(), std::nullopt) << "the manager's own window holds it at the start";
    testing::OtherXClient otherProgram;
    const quint32 otherWindow = otherProgram.takeFocus();
    ASSERT_TRUE(testing::processEventsUntil([&] { return focus->otherProgramsWindow() == otherWindow; }));

    QWindow own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    own.requestActivate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return own.isActive(); }));

    focus->giveToNoWindow();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !own.isActive(); })) << "this program heard it go";
    EXPECT_EQ(focus->otherProgramsWindow(), std::nullopt) << "no program's window has it";
    // The manager left it there rather than hand it to the other program's window.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(own.isActive());
    EXPECT_EQ(focus->otherProgramsWindow(), std::nullopt);
}

TEST(KeyboardFocusTest, TheKeyboardGoesToNoWindowUnderAWindowManagerOfAPrivateDesktop)
{
    const testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.isRunning());
    const testing::ChildTest child = testing::ChildTest::run(
        QStringLiteral("KeyboardFocusTest.DISABLED_TheKeyboardGoesToNoWindowUnderAWindowManager"), desktop.environment());
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

} // namespace
} // namespace orvel
