#include "Platform/PlatformLoader.h"
#include "Platform/input/KeyboardGrabber.h"
#include "Platform/testing/EventLoop.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The whole keyboard held for a window of the test's own, on the test's X
// server.
class KeyboardGrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
        m_window.setGeometry(100, 100, 200, 100);
    }

    QWindow m_window;
    const std::unique_ptr<KeyboardGrabber> m_keyboard = PlatformLoader::forApplication().createKeyboardGrabber();
};

// A window manager maps a window a moment after the program asked: the
// hold asked for before is refused, and taken as soon as the window shows.
TEST_F(KeyboardGrabberTest, AHoldAskedForBeforeTheWindowShowsIsTakenOnceItDoes)
{
    const auto held = m_keyboard->hold(m_window);
    ASSERT_TRUE(held.isFailure());
    EXPECT_EQ(held.error(), (KeyboardGrabError{KeyboardGrabError::Kind::refused, KeyboardGrabError::Device::keyboard}));
    EXPECT_EQ(held.error().description(), QStringLiteral("the X server refused to hand over the keyboard"));
    EXPECT_FALSE(m_keyboard->isHolding());

    m_window.show();
    EXPECT_TRUE(testing::processEventsUntil([&] { return m_keyboard->isHolding(); }));
    m_keyboard->release();
    EXPECT_FALSE(m_keyboard->isHolding());
}

// Released, the hold is not taken again, even where it was still pending.
TEST_F(KeyboardGrabberTest, AReleasedHoldStaysReleased)
{
    ASSERT_TRUE(m_keyboard->hold(m_window).isFailure());
    m_keyboard->release();
    m_window.show();
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(m_keyboard->isHolding());
}

} // namespace
} // namespace orvel
