/*
 * Checks which back end PlatformLoader picks for each facility, given a display server and an
 * override text, and what the picked back ends can do. A table of choices drives the parameterized
 * test, which compares the loader's own answers first and then the dynamic types of the objects it
 * creates, so that the two cannot drift apart. The remaining tests split the X11 capabilities by
 * facility and make requests of the null back ends, which must refuse at once with a typed error
 * or an empty result.
 */
#include "Platform/PlatformLoader.h"

#include "Platform/grab/NullScreenGrabber.h"
#include "Platform/grab/NullScreenSettling.h"
#include "Platform/grab/X11ScreenGrabber.h"
#include "Platform/grab/X11ScreenSettling.h"
#include "Platform/hotkeys/NullKeyGrabber.h"
#include "Platform/hotkeys/X11KeyGrabber.h"
#include "Platform/input/NullInputClock.h"
#include "Platform/input/NullKeyboardGrabber.h"
#include "Platform/input/NullMouseMonitor.h"
#include "Platform/input/NullPointerGrabber.h"
#include "Platform/input/X11InputClock.h"
#include "Platform/input/X11KeyboardGrabber.h"
#include "Platform/input/X11MouseMonitor.h"
#include "Platform/input/X11PointerGrabber.h"
#include "Platform/windows/NullDesktopLayer.h"
#include "Platform/windows/NullWindowInputShape.h"
#include "Platform/windows/NullWindowList.h"
#include "Platform/windows/X11DesktopLayer.h"
#include "Platform/windows/X11WindowInputShape.h"
#include "Platform/windows/X11WindowList.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

using Backend = PlatformBackend;
using Capability = PlatformCapability;

// The union of all eight flags used here, expected when each facility runs on X11. The mixed row
// of the table masks three of them out and so expects the other five: the two grabs, interactive
// selection, the window list and pointer monitoring.
constexpr PlatformCapabilities everything = Capability::areaGrab | Capability::fullScreenGrab
    | Capability::interactiveSelection | Capability::windowList | Capability::globalKeys
    | Capability::pointerMonitoring | Capability::desktopLayer | Capability::inputPassThrough;

// One row of the table: the two inputs of the loader, then the back end expected for each facility
// and the capabilities expected of the loader as a whole. The rows are filled by position, so a
// new field must be added to each row in the same place.
struct Choice {
    const char* name;
    DisplayServer server;
    // An empty text stands for no override. A text that names no back end, such as "wayland" in
    // the last row, leaves the choice to the display server.
    const char* override;
    Backend screenGrab;
    Backend pointerInput;
    Backend windowList;
    Backend globalKeys;
    Backend desktopLayer;
    Backend inputShape;
    PlatformCapabilities capabilities;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Choice. Without it a failure would show the raw bytes of the row.
void PrintTo(const Choice& choice, std::ostream* stream)
{
    *stream << choice.name;
}

const Choice choices[] = {
    {"X11", DisplayServer::x11, "", Backend::x11, Backend::x11, Backend::x11, Backend::x11, Backend::x11,
     Backend::x11, everything},
    {"OtherDisplay", DisplayServer::other, "", Backend::null, Backend::null, Backend::null, Backend::null,
     Backend::null, Backend::null, {}},
    {"X11OverriddenByNull", DisplayServer::x11, "null", Backend::null, Backend::null, Backend::null, Backend::null,
     Backend::null, Backend::null, {}},
    {"X11OverriddenByX11", DisplayServer::x11, "x11", Backend::x11, Backend::x11, Backend::x11, Backend::x11,
     Backend::x11, Backend::x11, everything},
    // Key grabs, the desktop layer and the input shape need Qt's own
    // connection to an X server.
    {"OtherDisplayOverriddenByX11", DisplayServer::other, "x11", Backend::x11, Backend::x11, Backend::x11,
     Backend::null, Backend::null, Backend::null,
     everything & ~(Capability::globalKeys | Capability::desktopLayer | Capability::inputPassThrough)},
    {"OverrideNamingNoBackEnd", DisplayServer::x11, "wayland", Backend::x11, Backend::x11, Backend::x11,
     Backend::x11, Backend::x11, Backend::x11, everything},
};

// The back end that the object is, as the loader names it.
template<class X11, class Null, class Facility>
std::optional<Backend> backendOf(const Facility& made)
{
    // The casts look at the dynamic type, so the result does not depend on what the loader says
    // about itself. X11 and Null must both derive from Facility, which must be polymorphic.
    if (dynamic_cast<const X11*>(&made))
        return Backend::x11;
    if (dynamic_cast<const Null*>(&made))
        return Backend::null;
    // An object of neither class gives no value, which equals no Backend, so the comparison fails
    // instead of passing by accident.
    return std::nullopt;
}

class PlatformLoaderChoiceTest : public ::testing::TestWithParam<Choice> {};

TEST_P(PlatformLoaderChoiceTest, EachFacilityGetsTheChosenBackEndWithItsCapabilities)
{
    const Choice& choice = GetParam();
    const PlatformLoader loader(choice.server, QString::fromUtf8(choice.override));

    // What the loader reports, facility by facility. The objects it creates are held against the
    // same row further down.
    EXPECT_EQ(loader.backend(PlatformFacility::screenGrab), choice.screenGrab);
    EXPECT_EQ(loader.backend(PlatformFacility::pointerInput), choice.pointerInput);
    EXPECT_EQ(loader.backend(PlatformFacility::windowList), choice.windowList);
    EXPECT_EQ(loader.backend(PlatformFacility::globalKeys), choice.globalKeys);
    EXPECT_EQ(loader.backend(PlatformFacility::desktopLayer), choice.desktopLayer);
    EXPECT_EQ(loader.backend(PlatformFacility::inputShape), choice.inputShape);
    EXPECT_EQ(loader.capabilities(), choice.capabilities);

    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((backendOf<X11ScreenGrabber, NullScreenGrabber>(*loader.createScreenGrabber())), choice.screenGrab);
    // The settling asks on Qt's own connection, and the clock reads the time
    // of Qt's own events, as the input shape works on Qt's own windows.
    EXPECT_EQ((backendOf<X11ScreenSettling, NullScreenSettling>(*loader.createScreenSettling())), choice.inputShape);
    EXPECT_EQ((backendOf<X11InputClock, NullInputClock>(*loader.createInputClock())), choice.inputShape);
    EXPECT_EQ((backendOf<X11MouseMonitor, NullMouseMonitor>(*loader.createMouseMonitor())), choice.pointerInput);
    EXPECT_EQ((backendOf<X11PointerGrabber, NullPointerGrabber>(*loader.createPointerGrabber())), choice.pointerInput);
    EXPECT_EQ((backendOf<X11WindowList, NullWindowList>(*loader.createWindowList())), choice.windowList);
    EXPECT_EQ((backendOf<X11KeyGrabber, NullKeyGrabber>(*loader.createKeyGrabber())), choice.globalKeys);
    // Holding the keyboard has no column of its own: it must follow the back end of the global
    // keys. In the mixed row both are null although the screen grab is X11.
    EXPECT_EQ((backendOf<X11KeyboardGrabber, NullKeyboardGrabber>(*loader.createKeyboardGrabber())),
              choice.globalKeys);
    EXPECT_EQ((backendOf<X11DesktopLayer, NullDesktopLayer>(*loader.createDesktopLayer())), choice.desktopLayer);
    EXPECT_EQ((backendOf<X11WindowInputShape, NullWindowInputShape>(*loader.createWindowInputShape())),
              choice.inputShape);
}

// The row's name becomes the last part of the test's name, as in
// Displays/PlatformLoaderChoiceTest.EachFacilityGetsTheChosenBackEndWithItsCapabilities/X11OverriddenByNull.
// GoogleTest accepts only letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Displays, PlatformLoaderChoiceTest, ::testing::ValuesIn(choices),
                         [](const ::testing::TestParamInfo<Choice>& row) { return std::string(row.param.name); });

TEST(PlatformLoaderTest, EachX11BackEndDeclaresWhatItsOwnFacilityCanDo)
{
    // The table checks only the sum of the capabilities, which would stay the same if one facility
    // declared a flag that belongs to another. Asking facility by facility pins each flag to its
    // owner.
    const PlatformLoader loader(DisplayServer::x11, {});
    EXPECT_EQ(loader.capabilities(PlatformFacility::screenGrab),
              Capability::areaGrab | Capability::fullScreenGrab | Capability::interactiveSelection);
    EXPECT_EQ(loader.capabilities(PlatformFacility::pointerInput), Capability::pointerMonitoring);
    EXPECT_EQ(loader.capabilities(PlatformFacility::windowList), Capability::windowList);
    EXPECT_EQ(loader.capabilities(PlatformFacility::globalKeys), Capability::globalKeys);
    EXPECT_EQ(loader.capabilities(PlatformFacility::desktopLayer), Capability::desktopLayer);
    EXPECT_EQ(loader.capabilities(PlatformFacility::inputShape), Capability::inputPassThrough);
}

// The application runs on under the null back ends: each request fails as
// its facility's "unsupported display", and nothing is left running.
TEST(PlatformLoaderTest, NullBackEndsRefuseEveryRequestAsAnUnsupportedDisplay)
{
    const PlatformLoader loader(DisplayServer::other, {});

    // Stays empty until the callback runs. No event loop turns between the call and the check, so
    // only an answer given inside grab() can fill it.
    std::optional<ScreenGrabOutcome> grab;
    loader.createScreenGrabber()->grab(QRect(0, 0, 10, 10), [&](ScreenGrabOutcome outcome) { grab = outcome; });
    ASSERT_TRUE(grab.has_value()) << "a refusal needs nobody's answer and completes at once";
    // The outcome is a variant, and std::get below throws if it holds another alternative, so the
    // test stops here when the grab did not fail.
    ASSERT_TRUE(std::holds_alternative<ScreenGrabError>(*grab));
    EXPECT_EQ(std::get<ScreenGrabError>(*grab).kind, ScreenGrabError::Kind::unsupportedDisplay);

    const auto monitor = loader.createMouseMonitor();
    const auto started = monitor->start(GlobalMouseMonitor::Events::buttonsAndMotion);
    ASSERT_TRUE(started.isFailure());
    EXPECT_EQ(started.error(), GlobalMouseMonitorError{GlobalMouseMonitorError::Kind::unsupportedDisplay});
    // A failed start must not leave the monitor claiming to listen. The pointer and the keyboard
    // are checked the same way after their refusals.
    EXPECT_FALSE(monitor->isListening());

    const auto pointer = loader.createPointerGrabber();
    const auto taken = pointer->grab();
    ASSERT_TRUE(taken.isFailure());
    EXPECT_EQ(taken.error(), PointerGrabError{PointerGrabError::Kind::unsupportedDisplay});
    EXPECT_FALSE(pointer->isGrabbing());

    const auto keys = loader.createKeyGrabber();
    const auto grabbed = keys->grab(KeyChord{0x0061, Qt::ControlModifier | Qt::AltModifier});
    ASSERT_TRUE(grabbed.isFailure());
    EXPECT_EQ(grabbed.error(), KeyGrabError{KeyGrabError::Kind::unsupportedDisplay});

    const auto keyboard = loader.createKeyboardGrabber();
    // The window only serves as the argument and is never shown. Qt needs a QGuiApplication before
    // a QWindow can be made, so one must exist when this test runs.
    QWindow window;
    const auto held = keyboard->hold(window);
    ASSERT_TRUE(held.isFailure());
    // This error also names the device that could not be held. The comma inside its braces is why
    // it needs parentheses here, while the errors with a single field above do without.
    EXPECT_EQ(held.error(),
              (KeyboardGrabError{KeyboardGrabError::Kind::unsupportedDisplay, KeyboardGrabError::Device::keyboard}));
    EXPECT_FALSE(keyboard->isHolding());

    // These two calls return no error, so their refusal shows as an empty list and an absent
    // window.
    EXPECT_TRUE(loader.createWindowList()->onScreenWindows().empty());
    EXPECT_EQ(loader.createDesktopLayer()->findDesktopWindow(), std::nullopt);
}

} // namespace
} // namespace orvel
