#include "Platform/PlatformLoader.h"
#include "Platform/input/KeyboardGrabber.h"
#include "Platform/testing/EventLoop.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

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

// Notes, at each focus event of an ungrab the application reads, whether the
// watched grabber holds the keyboard then. Qt asks the filter installed last
// first: made before the grabber, this one sees each event after it.
class HoldAtEachUngrab final : public QAbstractNativeEventFilter {
public:
    HoldAtEachUngrab() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~HoldAtEachUngrab() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    HoldAtEachUngrab(const HoldAtEachUngrab&) = delete;
    HoldAtEachUngrab& operator=(const HoldAtEachUngrab&) = delete;

    const KeyboardGrabber* watched = nullptr;
    std::vector<bool> held;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & ~0x80;
        if (watched && eventType == "xcb_generic_event_t" && (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT)
            && reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB)
            held.push_back(watched->isHolding());
        return false;
    }
};

// A hold taken again before the application has read the focus events of
// the release before it, as a capture scene closed and opened again within
// one turn of the event loop: those events ended the earlier hold, not this
// one, which lasts until its own release.
TEST_F(KeyboardGrabberTest, AHoldTakenAgainRightAfterAReleaseOutlastsTheEventsOfThatRelease)
{
    HoldAtEachUngrab ungrabs;
    const std::unique_ptr<KeyboardGrabber> keyboard = PlatformLoader::forApplication().createKeyboardGrabber();
    m_window.show();
    if (keyboard->hold(m_window).isFailure())
        ASSERT_TRUE(testing::processEventsUntil([&] { return keyboard->isHolding(); }));

    keyboard->release();
    ASSERT_TRUE(keyboard->hold(m_window).isSuccess());
    ungrabs.watched = keyboard.get();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !ungrabs.held.empty(); })) << "no focus event of the release";
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(ungrabs.held, std::vector<bool>(ungrabs.held.size(), true));
    EXPECT_TRUE(keyboard->isHolding());
}

} // namespace
} // namespace orvel
