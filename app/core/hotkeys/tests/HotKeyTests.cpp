/*
 * Exercises global hot keys against a live X server: a second client types the chords, the event
 * loop runs until the callbacks have counted them, and the log and HotKeysController's boxes show
 * what became of a registration. To prove that something did not happen, tests call settle(),
 * whose own hot key arrives after the keys typed before it. Other tests swap in a NullKeyGrabber
 * and hand events to the controller directly, without typing a key. The X server, the log file and
 * the installed key grabber outlive a single test, so fixtures and guards restore them or note
 * where they stood.
 */
#include "app/core/hotkeys/HotKey.h"
#include "app/core/hotkeys/HotKeysController.h"
#include "app/testing/ChildTestExpectations.h"
#include "Platform/testing/OtherXClient.h"

#include "OrvelShared/foundation/logging/LogWriter.h"
#include "Platform/PlatformLoader.h"
#include "Platform/hotkeys/NullKeyGrabber.h"
#include "Platform/input/KeyboardGrabber.h"
#include "Platform/testing/EventLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>


#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace orvel;
using orvel::testing::processEventsUntil;
using orvel::testing::OtherXClient;
namespace XModifier = orvel::testing::XModifier;

namespace {

// One chord in three notations: the flags a hot key is registered with, the key names the other
// client presses and the mask it grabs with. They must change together, or a test would type a
// different chord from the one it registered.
const ModifierFlags commandShift = ModifierFlag::command | ModifierFlag::shift;
// Command is the Ctrl key here.
const std::vector<std::string_view> ctrlShift {"Control_L", "Shift_L"};
constexpr std::uint16_t ctrlShiftMask = XModifier::control | XModifier::shift;
// Where Xvfb's keyboard puts Num Lock.
constexpr std::uint16_t numLockMask = XModifier::mod2;

// The callbacks from makeHotKey count into it by reference, so it has to live as long as events
// can still reach that hot key.
struct Calls {
    int down = 0;
    int up = 0;
};

// Hot keys on the test's X server, pressed by a second client through XTEST.
class GlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so a wrong platform shows
        // up here and not as hot keys that never fire.
        ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
        ASSERT_TRUE(m_keyboard.isConnected());
    }

    void TearDown() override
    {
        // The X server outlives the test: leave its lock keys as they were.
        const std::uint16_t state = m_keyboard.modifierState();
        // A tap toggles a lock key, so it is sent only for a lock that is on; a tap regardless of
        // the state would turn an idle one on.
        if (state & XModifier::lock)
            m_keyboard.tap("Caps_Lock");
        if (state & numLockMask)
            m_keyboard.tap("Num_Lock");
    }

    static std::unique_ptr<HotKey> makeHotKey(HotKeyChar key, ModifierFlags modifiers, Calls& calls)
    {
        return std::make_unique<HotKey>(key, modifiers, [&calls] { ++calls.down; }, [&calls] { ++calls.up; });
    }

    static bool waitForDown(const Calls& calls, int count)
    {
        // Content with the count reached or passed, so it does not notice a press too many. Tests
        // that need the exact number compare it after settle().
        return processEventsUntil([&] { return calls.down >= count; });
    }

    // Waits until every key sent so far has been handled: a hot key of its
    // own, typed last, arrives after them.
    void settle()
    {
        // Made at the first call and kept for later ones. A test must not register Ctrl+Shift+F12
        // itself, as a second registration of a chord silences the earlier one.
        if (!m_sentinel)
            m_sentinel = makeHotKey(HotKeyChar::f12, commandShift, m_sentinelCalls);
        // Measured from the present count because a test may settle more than once: the first call
        // waits for 1, the second for 2.
        const int before = m_sentinelCalls.down;
        m_keyboard.type(ctrlShift, "F12");
        ASSERT_TRUE(waitForDown(m_sentinelCalls, before + 1));
    }

    // What the program's log gained since the test began.
    QString logText() const
    {
        QFile log(LogWriter::defaultFilePath());
        // A log that cannot be opened, such as one not yet created, reads as nothing logged.
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logSizeAtStart))
            return {};
        return QString::fromUtf8(log.readAll());
    }

    // Taken while the fixture is constructed, before SetUp() and the test body, so logText() skips
    // what earlier tests wrote. A missing file has size 0, and the log is then read from its
    // start.
    const qint64 m_logSizeAtStart = QFileInfo(LogWriter::defaultFilePath()).size();
    OtherXClient m_keyboard;
    std::unique_ptr<HotKey> m_sentinel;
    Calls m_sentinelCalls;
};

TEST_F(GlobalHotKeyTest, GrabsTheCombinationOnTheRootWindowForEveryLockState)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    ASSERT_TRUE(HotKeysController::box(*hotKey)->grabbedChord);
    // X matches a passive grab against the exact modifier state, lock keys included, so one chord
    // takes four grabs: plain, with Caps Lock, with Num Lock and with both.
    for (std::uint16_t locks : std::initializer_list<std::uint16_t> {0, XModifier::lock, numLockMask,
                                                                      XModifier::lock | numLockMask}) {
        const std::uint16_t modifiers = ctrlShiftMask | locks;
        // The refusal is the proof: X grants a key with a given modifier set on one window to a
        // single client.
        EXPECT_FALSE(m_keyboard.grab("1", {modifiers})) << "another client got modifiers " << modifiers;
    }
    EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
}

TEST_F(GlobalHotKeyTest, PressRunsTheKeyDownCallbackAndReleaseTheKeyUpCallback)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    m_keyboard.press("Control_L");
    m_keyboard.press("Shift_L");
    m_keyboard.press("1");
    ASSERT_TRUE(waitForDown(calls, 1));
    // The 1 key is still down here, so a key-up call by now would have come from the press.
    EXPECT_EQ(calls.up, 0);

    m_keyboard.release("1");
    ASSERT_TRUE(processEventsUntil([&] { return calls.up == 1; }));
    m_keyboard.release("Shift_L");
    m_keyboard.release("Control_L");
    settle();
    // Compared after settle(), so that a second call caused by the modifiers going up would have
    // been counted too.
    EXPECT_EQ(calls.down, 1);
    EXPECT_EQ(calls.up, 1);
}

TEST_F(GlobalHotKeyTest, KeyUpArrivesWhenTheModifiersWentUpFirst)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    m_keyboard.press("Control_L");
    m_keyboard.press("Shift_L");
    m_keyboard.press("1");
    ASSERT_TRUE(waitForDown(calls, 1));
    // When 1 goes up, neither Ctrl nor Shift is held any more. A release recognised only by the
    // full chord would be missed, and the key-up callback with it.
    m_keyboard.release("Shift_L");
    m_keyboard.release("Control_L");
    m_keyboard.release("1");

    EXPECT_TRUE(processEventsUntil([&] { return calls.up == 1; }));
}

TEST_F(GlobalHotKeyTest, OtherModifiersDoNotFireTheHotKey)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    // One modifier too few, one too many and none at all: the modifiers must match exactly, not
    // merely contain or be part of the registered ones.
    m_keyboard.type({"Control_L"}, "1");
    m_keyboard.type({"Control_L", "Shift_L", "Alt_L"}, "1");
    m_keyboard.tap("1");
    settle();

    EXPECT_EQ(calls.down, 0);
}

struct LockKeys {
    const char* name;
    std::vector<std::string_view> keys;
    // The lock bits that must be on once the keys have been tapped.
    std::uint16_t state;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const LockKeys& row, std::ostream* out)
{
    *out << row.name;
}

class LockKeyTest : public GlobalHotKeyTest, public ::testing::WithParamInterface<LockKeys> {};

TEST_P(LockKeyTest, HotKeyStillFiresWithLockKeysOn)
{
    for (std::string_view lockKey : GetParam().keys)
        m_keyboard.tap(lockKey);
    // Taps toggle, so this also shows that the locks were off to begin with. Had Caps Lock been on
    // already, the tap would have switched it off and the hot key would be tried without it.
    ASSERT_EQ(m_keyboard.modifierState() & (XModifier::lock | numLockMask), GetParam().state);
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    m_keyboard.type(ctrlShift, "1");

    EXPECT_TRUE(waitForDown(calls, 1));
    EXPECT_TRUE(processEventsUntil([&] { return calls.up == 1; }));
}

// The last argument turns a row's name into the end of the test's name, as in
// GlobalHotKey/LockKeyTest.HotKeyStillFiresWithLockKeysOn/CapsLock. Names must therefore be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(GlobalHotKey, LockKeyTest,
                         ::testing::Values(LockKeys {"CapsLock", {"Caps_Lock"}, XModifier::lock},
                                           LockKeys {"NumLock", {"Num_Lock"}, numLockMask},
                                           LockKeys {"Both", {"Caps_Lock", "Num_Lock"},
                                                     XModifier::lock | numLockMask}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GlobalHotKeyTest, CombinationHeldByAnotherProgramIsReportedAndTheOthersStillWork)
{
    // The other client has to come first, since X refuses whoever asks second. It takes the chord
    // without lock keys only, so just one of the four variants is unavailable to the hot key.
    ASSERT_TRUE(m_keyboard.grab("2", {ctrlShiftMask}));
    Calls refused;
    Calls working;
    const auto refusedKey = makeHotKey(HotKeyChar::two, commandShift, refused);
    const auto workingKey = makeHotKey(HotKeyChar::one, commandShift, working);

    // A registration is all or nothing: one refused variant leaves the hot key without a grabbed
    // chord.
    EXPECT_FALSE(HotKeysController::box(*refusedKey)->grabbedChord);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("HotKeysController error. OSStatus code: -9878"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Ctrl+Shift+2"))) << log.toStdString();
    // The lock-key variants the other program left free were given back.
    EXPECT_TRUE(m_keyboard.grab("2", {ctrlShiftMask | XModifier::lock}));

    // The refused chord is typed before the working one, and settle() follows both, so a call for
    // it would have been counted by the last check.
    m_keyboard.type(ctrlShift, "2");
    m_keyboard.type(ctrlShift, "1");
    EXPECT_TRUE(waitForDown(working, 1));
    settle();
    EXPECT_EQ(refused.down, 0);
}

// Hot keys refused as on a display server without them for as long as it
// lives; the back end it replaced comes back after, for the later tests.
class UnsupportedDisplayServer {
public:
    // The exchange returns the back end in use until now; it is kept here and handed back by the
    // destructor.
    UnsupportedDisplayServer() : m_replaced(HotKeysController::useKeyGrabber(std::make_unique<NullKeyGrabber>())) {}
    ~UnsupportedDisplayServer() { HotKeysController::useKeyGrabber(std::move(m_replaced)); }

    // Not copyable, so that exactly one destructor puts the replaced back end back.
    UnsupportedDisplayServer(const UnsupportedDisplayServer&) = delete;
    UnsupportedDisplayServer& operator=(const UnsupportedDisplayServer&) = delete;

private:
    std::unique_ptr<GlobalKeyGrabber> m_replaced;
};

struct RefusedRegistration {
    const char* name;
    bool onUnsupportedDisplayServer;
    // A function and not a finished hot key: the rows are built before any test runs, while the
    // registration must happen after the back end was swapped and the log's size noted.
    std::function<std::unique_ptr<HotKey>()> registerHotKey;
    const char* statusLine;
    const char* reason;
};

void PrintTo(const RefusedRegistration& row, std::ostream* out)
{
    *out << row.name;
}

class RefusedRegistrationTest : public GlobalHotKeyTest,
                                public ::testing::WithParamInterface<RefusedRegistration> {};

TEST_P(RefusedRegistrationTest, IsReportedWithItsCodeAndReason)
{
    // Declared ahead of the hot key, which is therefore destroyed first, while the back end that
    // refused it is still installed.
    std::optional<UnsupportedDisplayServer> unsupported;
    if (GetParam().onUnsupportedDisplayServer)
        unsupported.emplace();
    const auto hotKey = GetParam().registerHotKey();

    EXPECT_FALSE(HotKeysController::box(*hotKey)->grabbedChord);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().statusLine))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().reason))) << log.toStdString();
}

// The first row is refused by the regular back end, and its log line shows a question mark where
// the key would stand. The second uses a chord that other tests register successfully, so the
// swapped back end is what refuses it.
INSTANTIATE_TEST_SUITE_P(
    GlobalHotKey, RefusedRegistrationTest,
    ::testing::Values(
        RefusedRegistration {"KeyCodeOfNoKey", false, [] { return std::make_unique<HotKey>(10u, 0x300u); },
                             "HotKeysController error. OSStatus code: -9879", "Ctrl+Shift+?"},
        RefusedRegistration {"UnsupportedDisplayServer", true,
                             [] { return std::make_unique<HotKey>(HotKeyChar::one, commandShift); },
                             "HotKeysController error. OSStatus code: -4",
                             "not supported on this display server"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GlobalHotKeyTest, ReleasingTheHotKeyGivesTheCombinationBack)
{
    Calls calls;
    auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);
    // Copied, because the controller drops its box together with the hot key while the checks
    // below still need the identifier.
    const HotKeysController::HotKeyBox box = *HotKeysController::box(*hotKey);

    hotKey.reset();
    m_keyboard.type(ctrlShift, "1");
    settle();

    EXPECT_EQ(calls.down, 0);
    EXPECT_EQ(HotKeysController::hotKey(box.carbonHotKeyID), nullptr);
    // An event that still carries the old identifier finds no hot key and counts as not handled.
    EXPECT_FALSE(HotKeysController::handle(box.carbonHotKeyID, HotKeyEventKind::pressed));
    // Another client can have both masks only if the lock-key variant was released along with the
    // plain chord.
    EXPECT_TRUE(m_keyboard.grab("1", {ctrlShiftMask, ctrlShiftMask | XModifier::lock}));
}

TEST_F(GlobalHotKeyTest, SameCombinationRegisteredAgainSilencesTheEarlierHotKey)
{
    Calls earlierCalls;
    Calls laterCalls;
    auto earlier = makeHotKey(HotKeyChar::one, commandShift, earlierCalls);
    const auto later = makeHotKey(HotKeyChar::one, commandShift, laterCalls);

    // The earlier object is still alive but has lost its box: the controller keeps one hot key for
    // a chord, the one registered last.
    EXPECT_FALSE(HotKeysController::box(*earlier));
    m_keyboard.type(ctrlShift, "1");
    ASSERT_TRUE(waitForDown(laterCalls, 1));

    // Dropping the silenced hot key leaves the later one in place.
    earlier.reset();
    m_keyboard.type(ctrlShift, "1");
    ASSERT_TRUE(waitForDown(laterCalls, 2));
    settle();
    // Both presses and both releases went to the later hot key, before and after the earlier one
    // was destroyed.
    EXPECT_EQ(earlierCalls.down, 0);
    EXPECT_EQ(laterCalls.up, 2);
}

TEST_F(GlobalHotKeyTest, PausedHotKeyRunsNothingUntilResumed)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    hotKey->setPaused(true);
    m_keyboard.type(ctrlShift, "1");
    // The sentinel is not paused, so its arrival shows that the press and release of 1 were
    // handled and dropped, not just late.
    settle();
    EXPECT_EQ(calls.down, 0);
    EXPECT_EQ(calls.up, 0);

    hotKey->setPaused(false);
    m_keyboard.type(ctrlShift, "1");
    EXPECT_TRUE(waitForDown(calls, 1));
    EXPECT_TRUE(processEventsUntil([&] { return calls.up == 1; }));
}

TEST_F(GlobalHotKeyTest, HeldKeyFiresOnceThoughTheKeyboardRepeatsIt)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);

    // Pressed and released in separate steps, so that the chord stays down across the wait below
    // and the server has time to repeat the key.
    m_keyboard.press("Control_L");
    m_keyboard.press("Shift_L");
    m_keyboard.press("1");
    ASSERT_TRUE(waitForDown(calls, 1));
    // Longer than the server's auto-repeat delay.
    orvel::testing::processEventsFor(std::chrono::milliseconds(1200));
    m_keyboard.release("1");
    m_keyboard.release("Shift_L");
    m_keyboard.release("Control_L");
    settle();

    EXPECT_EQ(calls.down, 1);
    EXPECT_EQ(calls.up, 1);
}

// A hot key that opens a window holding the whole keyboard (the capture
// scene) fires again at its next press, whether its key went up while the
// window held the keyboard (the window hears the release) or after the
// window let the keyboard go (the release goes wherever the server sends it).
TEST_F(GlobalHotKeyTest, HotKeyWhoseWindowTakesTheKeyboardFiresAgainAfterItsKeyWentUp)
{
    QWindow window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    // X refuses to give the keyboard to a window that is not viewable, so the first press has to
    // wait for the window to appear.
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));
    const std::unique_ptr<KeyboardGrabber> keyboard = PlatformLoader::forApplication().createKeyboardGrabber();
    Calls calls;
    // Built without makeHotKey because the press must also take the keyboard. It refers to the
    // window and the grabber, both declared earlier and thus destroyed later.
    const auto hotKey = std::make_unique<HotKey>(HotKeyChar::one, commandShift, [&] {
        ++calls.down;
        (void)keyboard->hold(window);
    });

    struct Order {
        const char* name;
        bool letGoBeforeTheKeyGoesUp;
    };
    for (const Order& order : {Order {"released while held", false}, Order {"let go first", true}}) {
        SCOPED_TRACE(order.name);
        // Each round adds two presses: the first goes from 0 to 1 and 2, the second from 2 to 3
        // and 4.
        const int before = calls.down;
        m_keyboard.press("Control_L");
        m_keyboard.press("Shift_L");
        m_keyboard.press("1");
        ASSERT_TRUE(waitForDown(calls, before + 1));
        ASSERT_TRUE(keyboard->isHolding());
        // Here the window gives up the keyboard while 1 is still down, so it does not hear the key
        // go up.
        if (order.letGoBeforeTheKeyGoesUp)
            keyboard->release();
        m_keyboard.release("1");
        m_keyboard.release("Shift_L");
        m_keyboard.release("Control_L");
        // The server takes two clients' requests in no set order: the keys
        // are up before the window lets go, not merely sent.
        m_keyboard.sync();
        keyboard->release();

        m_keyboard.type(ctrlShift, "1");
        EXPECT_TRUE(waitForDown(calls, before + 2));
        // The second press took the keyboard again through the callback; it has to be free before
        // the next round or the end of the test.
        keyboard->release();
    }
}

TEST_F(GlobalHotKeyTest, KeyboardMappingChangeRenewsTheGrab)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);
    // A keycode without a key of its own, so that mapping it gives the keyboard a second 1 key
    // beside the ordinary one.
    const OtherXClient::Keycode spareKey = m_keyboard.unusedKeycode();
    ASSERT_NE(spareKey, OtherXClient::noKeycode);

    m_keyboard.setKey(spareKey, "1");
    // Waits until the new mapping has been taken in. Pressed sooner, the spare key might not be
    // grabbed yet.
    settle();
    m_keyboard.press("Control_L");
    m_keyboard.press("Shift_L");
    // Sent by keycode, since the name "1" now fits two keys and the ordinary one was grabbed from
    // the start.
    m_keyboard.pressKeycode(spareKey);
    m_keyboard.releaseKeycode(spareKey);
    m_keyboard.release("Shift_L");
    m_keyboard.release("Control_L");
    // Kept for a check at the end, so that the mapping, which the server would carry into later
    // tests, is cleared even when the hot key did not fire.
    const bool fired = waitForDown(calls, 1);
    m_keyboard.clearKey(spareKey);
    // The grabber has seen the key go before the next test maps keys again.
    settle();

    EXPECT_TRUE(fired);
}

TEST_F(GlobalHotKeyTest, RenewalRefusedAfterAMappingChangeIsReported)
{
    Calls calls;
    const auto hotKey = makeHotKey(HotKeyChar::one, commandShift, calls);
    const OtherXClient::Keycode spareKey = m_keyboard.unusedKeycode();
    ASSERT_NE(spareKey, OtherXClient::noKeycode);
    // Taken before the keycode means 1, so the first registration succeeds and only the renewal,
    // which has to include the new key, runs into the other client.
    ASSERT_TRUE(m_keyboard.grabKeycode(spareKey, ctrlShiftMask));

    m_keyboard.setKey(spareKey, "1");
    settle();
    m_keyboard.clearKey(spareKey);
    settle();

    const QString log = logText();
    // The same code and chord text as for a refusal at registration, although no new hot key was
    // made here.
    EXPECT_TRUE(log.contains(QStringLiteral("HotKeysController error. OSStatus code: -9878"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Ctrl+Shift+1"))) << log.toStdString();
}

TEST_F(GlobalHotKeyTest, CallbackMayReleaseItsOwnHotKey)
{
    // Declared empty first, so that the callback can refer to the variable that will own it and
    // reset it from inside.
    std::unique_ptr<HotKey> hotKey;
    int presses = 0;
    hotKey = std::make_unique<HotKey>(HotKeyChar::one, commandShift, [&] {
        hotKey.reset();
        // Still running after its hot key, and the callback's own storage, are gone.
        ++presses;
    });

    m_keyboard.type(ctrlShift, "1");
    ASSERT_TRUE(processEventsUntil([&] { return presses == 1; }));
    // The chord was given back during the first callback, so this press must reach nothing and the
    // count stays at 1.
    m_keyboard.type(ctrlShift, "1");
    settle();

    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hotKey, nullptr);
}

// Run in a process of its own: the identifiers count the registrations of
// the whole run.
TEST(HotKeysControllerTest, DISABLED_IdentifiersStartAtOneAndAreNeverReused)
{
    const UnsupportedDisplayServer unsupported;
    // The null back end refuses these registrations, yet each uses up an identifier: 1, 2, 3 and 4
    // in this order. Dropping the second does not free its 2 for the fourth.
    const auto first = std::make_unique<HotKey>(HotKeyChar::a, ModifierFlag::command);
    auto second = std::make_unique<HotKey>(HotKeyChar::b, ModifierFlag::command);
    const auto third = std::make_unique<HotKey>(HotKeyChar::a, ModifierFlag::command);
    second.reset();
    const auto fourth = std::make_unique<HotKey>(HotKeyChar::c, ModifierFlag::command);

    EXPECT_FALSE(HotKeysController::box(*first)) << "replaced by the third";
    EXPECT_EQ(HotKeysController::box(*third)->carbonHotKeyID, 3u);
    EXPECT_EQ(HotKeysController::box(*fourth)->carbonHotKeyID, 4u);
    // The third has the chord of the first and took its place, so 1 leads nowhere and 3 leads to
    // the third.
    EXPECT_EQ(HotKeysController::hotKey(1), nullptr);
    EXPECT_EQ(HotKeysController::hotKey(3), third.get());
}

TEST(HotKeysControllerTest, IdentifiersStartAtOneAndAreNeverReused)
{
    // GoogleTest leaves out tests whose name starts with DISABLED_ unless told otherwise, so this
    // one starts it by its full name; rename the two together.
    orvel::testing::expectChildTestPasses(QStringLiteral("HotKeysControllerTest.DISABLED_IdentifiersStartAtOneAndAreNeverReused"),
                                          QProcessEnvironment::systemEnvironment());
}

struct Dispatch {
    const char* name;
    HotKeyEventKind kind;
    bool withKeyUpCallback;
    bool paused;
    // What handle() must return: true only in the rows where a callback runs.
    bool handled;
    int down;
    int up;
};

void PrintTo(const Dispatch& row, std::ostream* out)
{
    *out << row.name;
}

class HotKeyDispatchTest : public ::testing::TestWithParam<Dispatch> {};

TEST_P(HotKeyDispatchTest, RunsOnlyTheCallbackOfTheEventKind)
{
    // The controller boxes a hot key even when its grab is refused, so events can be handed to it
    // by identifier without a key being typed.
    const UnsupportedDisplayServer unsupported;
    const Dispatch& row = GetParam();
    Calls calls;
    HotKey hotKey(HotKeyChar::one, commandShift, [&] { ++calls.down; });
    if (row.withKeyUpCallback)
        hotKey.setKeyUpHandler([&] { ++calls.up; });
    hotKey.setPaused(row.paused);

    EXPECT_EQ(HotKeysController::handle(HotKeysController::box(hotKey)->carbonHotKeyID, row.kind), row.handled);
    EXPECT_EQ(calls.down, row.down);
    EXPECT_EQ(calls.up, row.up);
}

// After the kind, a row reads: has a key-up callback, paused, handled, down, up. "Released" is
// true, false, true, 0, 1: the callback exists and nothing is paused, so the event is handled and
// only the key-up count rises.
INSTANTIATE_TEST_SUITE_P(
    HotKeysController, HotKeyDispatchTest,
    ::testing::Values(Dispatch {"Pressed", HotKeyEventKind::pressed, true, false, true, 1, 0},
                      Dispatch {"Released", HotKeyEventKind::released, true, false, true, 0, 1},
                      Dispatch {"ReleasedWithoutKeyUpCallback", HotKeyEventKind::released, false, false, false, 0, 0},
                      Dispatch {"PausedPressed", HotKeyEventKind::pressed, true, true, false, 0, 0},
                      Dispatch {"PausedReleased", HotKeyEventKind::released, true, true, false, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
