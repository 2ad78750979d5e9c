// The popover as a newcomer meets it: the real program started on a home of
// its own, on a desktop with a window manager and a tray. Each click on the
// tray icon is made once, as a person makes it, so that a click that does
// nothing is not hidden behind a second try.

#include "app/shell/statusitem/PopoverWindow.h"
#include "app/shell/tests/OrvelProcess.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/PrivateDesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <signal.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

// How long a step of the sanitized program may take on a loaded machine.
constexpr std::chrono::seconds busyMachineStep = 60s;
// A popover that its own opening closes goes within a moment of being
// mapped; one that stays this long has stayed.
constexpr std::chrono::seconds stayingOpen = 3s;

// The desktop's X server, as $DISPLAY spells it.
QByteArray displayOf(const testing::PrivateDesktop& desktop)
{
    return desktop.environment().value(QStringLiteral("DISPLAY")).toUtf8();
}

// The openbox process that manages the desktop's display.
pid_t windowManagerOf(const testing::PrivateDesktop& desktop)
{
    const QByteArray display = "DISPLAY=" + displayOf(desktop);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        const pid_t process = entry.toInt(&isProcess);
        QFile name(QStringLiteral("/proc/%1/comm").arg(entry));
        if (!isProcess || !name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "openbox")
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(display))
            return process;
    }
    return 0;
}

class PopoverClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.isRunning());
        ASSERT_TRUE(m_home.isValid());
    }

    // Starts the program and waits until its icon sits in the tray.
    void start(const QStringList& arguments)
    {
        m_orvel = std::make_unique<tests::OrvelProcess>(m_desktop, arguments, m_environment);
        ASSERT_TRUE(m_orvel->waitForOutput(QStringLiteral("The app has been launched"), busyMachineStep))
            << qPrintable(m_orvel->output());
        ASSERT_TRUE(processEventsUntil(
            [&] { return (m_icon = m_desktop.trayIconCenter(tests::orvelInstanceName())).has_value(); },
            busyMachineStep))
            << qPrintable(m_orvel->output());
    }

    void clickIcon() const
    {
        m_desktop.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(m_icon->x()),
                                                  QString::number(m_icon->y()), QStringLiteral("click"),
                                                  QStringLiteral("1")});
    }

    bool popoverShown() const { return !m_desktop.visibleWindows(QStringLiteral("^Orvel$")).isEmpty(); }

    // Whether the popover shows (or is gone) within the time.
    bool popoverBecomes(bool shown, std::chrono::milliseconds timeout) const
    {
        return processEventsUntil([&] { return popoverShown() == shown; }, timeout);
    }

    // The popover's window, made by the program, mapped or not.
    bool popoverMade() const
    {
        const QStringList windows = m_desktop.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                              QStringLiteral("^Orvel$")})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return std::any_of(windows.begin(), windows.end(), [&](const QString& window) {
            const std::optional<QRect> frame = m_desktop.windowFrame(window);
            return frame && frame->width() >= PopoverWindow::defaultSize.width() / 2;
        });
    }

    // Holds the desktop's window manager still, as a busy desktop does, or
    // lets it go on.
    void holdTheWindowManager(bool still)
    {
        if (m_windowManager <= 0)
            m_windowManager = windowManagerOf(m_desktop);
        ASSERT_GT(m_windowManager, 0) << "no window manager on the desktop";
        ::kill(m_windowManager, still ? SIGSTOP : SIGCONT);
    }

    void TearDown() override
    {
        if (m_windowManager > 0)
            ::kill(m_windowManager, SIGCONT);
        if (!m_orvel)
            return;
        m_orvel->terminate();
        EXPECT_EQ(m_orvel->waitForExit(busyMachineStep), 0) << qPrintable(m_orvel->output());
        EXPECT_TRUE(testing::sanitizerClean(m_orvel->output())) << qPrintable(m_orvel->output());
    }

    testing::PrivateDesktop m_desktop{{.tray = true}};
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/orvel-fresh-home.XXXXXX")};
    // The fresh home, for every start of the program.
    const QMap<QString, QString> m_environment{
        {QStringLiteral("HOME"), m_home.path()},
        {QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config")},
        {QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share")},
        {QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache")},
        {QStringLiteral("XDG_STATE_HOME"), m_home.path() + QStringLiteral("/.local/state")},
        {QStringLiteral("XDG_PICTURES_DIR"), m_home.path() + QStringLiteral("/Pictures")}};
    std::unique_ptr<tests::OrvelProcess> m_orvel;
    std::optional<QPoint> m_icon;
    pid_t m_windowManager = 0;
};

// Started at login the program opens nothing: the newcomer's first click
// opens the popover, and it stays open; a click while it is open closes it.
TEST_F(PopoverClickTest, TheFirstClickOpensThePopoverAndAClickWhileItIsOpenClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--autostart")}));
    ASSERT_FALSE(popoverShown());

    clickIcon();
    ASSERT_TRUE(popoverBecomes(true, busyMachineStep)) << qPrintable(m_orvel->output());
    EXPECT_FALSE(popoverBecomes(false, stayingOpen)) << "the popover closed by itself";

    clickIcon();
    EXPECT_TRUE(popoverBecomes(false, busyMachineStep)) << qPrintable(m_orvel->output());
}

// A plain start opens the popover by itself: the first start's opening comes
// half a second after the launch, and a plain start while the program runs
// asks the running program for it. The newcomer clicks the icon as soon as
// it shows; on a busy desktop that opening reaches the screen only after the
// click was made, and the window manager, which looks at each click first,
// hands the click on long after it showed the popover. The click asked for
// the popover, and it stays open; a click while it is open closes it.
// The window manager can be held only once the tray has placed the icon (and
// the window manager sized the tray to it), which on a busy machine comes
// after the first start's own opening: so the program starts as at login,
// which opens nothing, and the opening is the plain start's that follows,
// into a popover the program never made before.
TEST_F(PopoverClickTest, AClickMadeAsThePlainStartOpensThePopoverLeavesItOpen)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--autostart")}));
    ASSERT_NO_FATAL_FAILURE(holdTheWindowManager(true));
    ASSERT_FALSE(popoverMade());
    tests::OrvelProcess plainStart(m_desktop, {}, m_environment);
    ASSERT_EQ(plainStart.waitForExit(busyMachineStep), 0) << qPrintable(plainStart.output());
    // The opening came, and waits for the window manager to show it.
    ASSERT_TRUE(processEventsUntil([&] { return popoverMade(); }, busyMachineStep)) << qPrintable(m_orvel->output());
    ASSERT_FALSE(popoverShown());

    testing::OtherXClient busyWindowManager(displayOf(m_desktop));
    ASSERT_TRUE(busyWindowManager.holdClicks());
    clickIcon();
    ASSERT_NO_FATAL_FAILURE(holdTheWindowManager(false));
    ASSERT_TRUE(popoverBecomes(true, busyMachineStep)) << qPrintable(m_orvel->output());
    // Long enough for anyone to see it, had the click come after it.
    testing::processEventsFor(1s);
    ASSERT_TRUE(busyWindowManager.letTheHeldClickThrough(busyMachineStep));
    EXPECT_FALSE(popoverBecomes(false, stayingOpen)) << "the click closed the popover the start opened";

    clickIcon();
    EXPECT_TRUE(popoverBecomes(false, busyMachineStep)) << qPrintable(m_orvel->output());
}

} // namespace
} // namespace orvel
