#include "Platform/PlatformLoader.h"
#include "Platform/input/KeyboardFocus.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/OtherXClient.h"

#include <QGuiApplication>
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

} // namespace
} // namespace orvel
