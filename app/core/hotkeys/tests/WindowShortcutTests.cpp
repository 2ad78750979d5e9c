#include "app/core/hotkeys/WindowShortcut.h"

#include "Platform/testing/EventLoop.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace orvel;
using orvel::testing::processEventsFor;

namespace {

constexpr std::uint32_t escapeKeyCode = 53;
constexpr std::uint32_t sKeyCode = 1;

// One of our windows with the keyboard, as the selection overlay has it.
class WindowShortcutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(200, 100);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.windowHandle(), key, modifiers);
        processEventsFor(std::chrono::milliseconds(20));
    }

    QWidget m_window;
};

TEST_F(WindowShortcutTest, FiresWhileAliveAndNotPausedOnly)
{
    int presses = 0;
    auto shortcut = std::make_unique<WindowShortcut>(KeyCombo(escapeKeyCode, 0), [&] { ++presses; });
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1);

    shortcut->setPaused(true);
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1);

    shortcut->setPaused(false);
    press(Qt::Key_S);
    EXPECT_EQ(presses, 1) << "another key";

    shortcut.reset();
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1) << "a released shortcut lets the key go";
}

TEST_F(WindowShortcutTest, ModifiersMustMatch)
{
    int presses = 0;
    const WindowShortcut shortcut(KeyCombo(HotKeyChar::s, ModifierFlag::command), [&] { ++presses; });
    press(Qt::Key_S);
    EXPECT_EQ(presses, 0);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(presses, 1);
}

TEST_F(WindowShortcutTest, HandlerMayReleaseItsOwnShortcut)
{
    int presses = 0;
    std::unique_ptr<WindowShortcut> shortcut;
    shortcut = std::make_unique<WindowShortcut>(KeyCombo(sKeyCode, 0), [&] {
        ++presses;
        shortcut.reset();
    });
    press(Qt::Key_S);
    press(Qt::Key_S);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(shortcut, nullptr);
}

TEST_F(WindowShortcutTest, NewestShortcutOfAKeyTakesIt)
{
    int older = 0;
    int newer = 0;
    const WindowShortcut first(KeyCombo(escapeKeyCode, 0), [&] { ++older; });
    {
        const WindowShortcut second(KeyCombo(escapeKeyCode, 0), [&] { ++newer; });
        press(Qt::Key_Escape);
    }
    press(Qt::Key_Escape);
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(older, 1);
}

TEST(WindowShortcutKeys, StoredCombinationsBecomeQtKeyPresses)
{
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(escapeKeyCode, 0)), QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(HotKeyChar::s, ModifierFlag::command | ModifierFlag::shift)),
              QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S));
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(HotKeyChar::keypad5, ModifierFlags())),
              QKeyCombination(Qt::KeypadModifier, Qt::Key_5));
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(0xFFFF, 0)), std::nullopt) << "a code that names no key";
}

} // namespace
