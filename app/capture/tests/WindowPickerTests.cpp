/*
 * Starts small X programs as real windows of other programs and checks which of them the picker
 * lists, outlines and hands over on a click. Windows appear some time after their process starts,
 * so the tests poll through the event loop until the state they need is there, and only then
 * compare. The pointer is moved and clicked on the X server itself, and the results are read back
 * from the server, from Qt or from the saved picture. Two tests are disabled by name because they
 * need a scaled display or a window manager; enabled tests next to them run them in a suitable
 * environment.
 */
#include "CaptureFakes.h"
#include "app/testing/ChildTestExpectations.h"

#include "app/capture/WindowPickerManager.h"

#include "Screenshots/ScreenshotCLI.h"

#include "Platform/display/ScreenScaling.h"
#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>


#include <gtest/gtest.h>

namespace orvel {
namespace {

// Windows of another program, named by their titles.
class OtherProgramWindows {
public:
    explicit OtherProgramWindows(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
        : m_environment(std::move(environment))
    {
    }
    // Each program is killed and then waited for, up to three seconds, so that its window does not
    // linger on the shared display and cover a point the next test looks at.
    ~OtherProgramWindows()
    {
        for (const auto& program : m_programs) {
            program->kill();
            program->waitForFinished(3000);
        }
    }

    // Returns once the process runs, which is before its window shows; callers poll for the title.
    // The title doubles as the message text. A frame of QRect(1500, 700, 200, 120) becomes the
    // geometry 200x120+1500+700.
    void open(const QString& title, const QRect& frame)
    {
        // A QProcess can be neither copied nor moved, so the growing vector holds pointers.
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(m_environment);
        program->setStandardErrorFile(QProcess::nullDevice());
        program->start(QStringLiteral("xmessage"),
                       {QStringLiteral("-geometry"),
                        QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()),
                        QStringLiteral("-title"), title, title});
        program->waitForStarted();
        m_programs.push_back(std::move(program));
    }

private:
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

// Gives a copy of the first window with this title, or nothing when the list has none.
std::optional<SystemWindow> named(const std::vector<SystemWindow>& windows, const QString& title)
{
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const SystemWindow& window) { return window.windowName == title; });
    return found == windows.end() ? std::nullopt : std::optional(*found);
}

// The index in the list, where a lower one is nearer the front. A missing title gives the size of
// the list, which would read as behind all others, so the tests make sure that both windows are
// shown before they compare places.
std::ptrdiff_t placeOf(const std::vector<SystemWindow>& windows, const QString& title)
{
    return std::find_if(windows.begin(), windows.end(),
                        [&](const SystemWindow& window) { return window.windowName == title; })
        - windows.begin();
}

// Takes a fresh list on each round, and is false when the wait runs out before both titles are in
// the same list.
bool bothShown(const WindowPicker& picker)
{
    return testing::processEventsUntil([&] {
        const std::vector<SystemWindow> windows = picker.onScreenWindows();
        return named(windows, QStringLiteral("PickerBack")) && named(windows, QStringLiteral("PickerFront"));
    });
}

// Opens the back window, then the front one once the back one shows, however
// long a busy machine takes: both stacked in that order.
bool openBackThenFront(OtherProgramWindows& others, const QRect& back, const QRect& front)
{
    others.open(QStringLiteral("PickerBack"), back);
    if (!testing::processEventsUntil(
            [] { return named(WindowPicker().onScreenWindows(), QStringLiteral("PickerBack")).has_value(); }))
        return false;
    others.open(QStringLiteral("PickerFront"), front);
    return bothShown(WindowPicker());
}

// The shared test display has no window manager: the top-level windows are
// the root window's children.
TEST(WindowPicker, WithoutAWindowManagerFindsTheFrontWindowUnderAPoint)
{
    OtherProgramWindows others;
    // The back window covers x 1500 to 1699 and y 700 to 819, the front one starts at (1600, 760):
    // they share the corner from there to (1699, 819), so the stacking order decides who is found
    // in it.
    ASSERT_TRUE(openBackThenFront(others, QRect(1500, 700, 200, 120), QRect(1600, 760, 200, 120)));
    const auto ours = testing::showColouredWindow(QRect(1720, 900, 100, 60), Qt::gray);
    const WindowPicker picker;
    ASSERT_TRUE(bothShown(picker));

    const std::vector<SystemWindow> windows = picker.onScreenWindows();
    EXPECT_LT(placeOf(windows, QStringLiteral("PickerFront")), placeOf(windows, QStringLiteral("PickerBack")));
    // The dereference relies on the wait above having found both titles.
    const SystemWindow front = *named(windows, QStringLiteral("PickerFront"));
    EXPECT_EQ(front.frame.topLeft(), QPoint(1600, 760));
    // A lower bound: the frame may come out wider than the 200 that was asked for.
    EXPECT_GE(front.frame.width(), 200);
    EXPECT_EQ(front.windowOwnerName, QStringLiteral("Xmessage"));
    EXPECT_EQ(front.windowLayer, 0);

    // (1650, 800) lies in the shared corner, where both windows would match; (1520, 720) below
    // lies in the back window alone.
    EXPECT_EQ(picker.window({1650, 800})->windowName, QStringLiteral("PickerFront"));
    EXPECT_EQ(picker.window({1520, 720})->windowName, QStringLiteral("PickerBack"));
    // This program's own windows are never picked.
    const std::optional<SystemWindow> underOurs = picker.window({1750, 920});
    // Finding nothing there is fine, and so is some window beneath; just the id of our own window,
    // which covers (1750, 920), is ruled out.
    EXPECT_TRUE(!underOurs || underOurs->windowNumber != ours->winId());
}

// The outline needs no move of the mouse: it shows at once over the window
// the pointer rests on, and follows a pointer that a program moves, which
// sends the mouse monitor nothing.
TEST(WindowPickerManager, OutlinesTheWindowUnderThePointerFromTheStartAndWhereverItIsMoved)
{
    OtherProgramWindows others;
    ASSERT_TRUE(openBackThenFront(others, QRect(1100, 600, 240, 160), QRect(1300, 700, 240, 160)));
    const WindowPicker picker;
    const SystemWindow front = *named(picker.onScreenWindows(), QStringLiteral("PickerFront"));
    const SystemWindow back = *named(picker.onScreenWindows(), QStringLiteral("PickerBack"));
    // About (1120, 620), which is left of the front window's edge at 1300. The pointer rests there
    // before listening starts, so the first outline cannot come from a movement.
    testing::XInput::warpTo(back.frame.toRect().topLeft() + QPoint(20, 20));

    WindowPickerManager manager;
    manager.startListening([](const std::optional<SystemWindow>&) {});
    // Waits until the X server shows the highlight window at the given frame. The frame may hold
    // fractions, so it is widened to the whole rectangle around it; no highlight yet counts as not
    // there yet.
    const auto outlined = [&](const QRectF& frame) {
        return testing::processEventsUntil([&] {
            const HighlightWindowController* highlight = manager.highlightWindowController();
            return highlight && testing::viewableFrameOf(highlight->window()->winId()) == frame.toAlignedRect();
        });
    };
    EXPECT_TRUE(outlined(back.frame)) << "no outline before the pointer moves";

    // The centre is about (1420, 780), beyond the back window's right edge at 1339, so the outline
    // has to change windows.
    testing::XInput::warpTo(front.frame.center().toPoint());
    EXPECT_TRUE(outlined(front.frame)) << "the outline stays behind a warped pointer";
    // No test window lies at this point, and the highlight is expected to go altogether, not to
    // stay over the last window.
    testing::XInput::warpTo(QPoint(200, 1000));
    EXPECT_TRUE(testing::processEventsUntil([&] { return manager.highlightWindowController() == nullptr; }));
    manager.stopListening();
}

// The window screenshot's road: the window under the pointer is outlined
// before the click, and the click captures that window, by its id, with the
// screenshot tool.
TEST(WindowPickerManager, TheOutlinedWindowIsTheOneTheClickCaptures)
{
    const QRect frame(900, 300, 240, 160);
    // A picture of one colour in another program's window.
    QProcess painted;
    // ImageMagick's viewer shows a plain canvas of one colour with no border, so the window's
    // pixels are known exactly.
    painted.start(QStringLiteral("display"),
                  {QStringLiteral("-geometry"), QStringLiteral("+900+300"), QStringLiteral("-title"),
                   QStringLiteral("PickerPainted"), QStringLiteral("-borderwidth"), QStringLiteral("0"),
                   QStringLiteral("-size"), QStringLiteral("240x160"),
                   QStringLiteral("xc:#006400")});
    // Set up right after the start, because a failing ASSERT returns from the test early and the
    // program must still be stopped.
    const auto stopPainted = qScopeGuard([&] {
        painted.kill();
        painted.waitForFinished(3000);
    });
    // Shown once at its place and size, however long a busy machine takes.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const std::optional<SystemWindow> shown = WindowPicker().window(frame.center());
        return shown && shown->windowName == QStringLiteral("PickerPainted") && shown->frame == frame;
    }));
    testing::XInput::warpTo(frame.center());

    WindowPickerManager manager;
    ScreenshotCLI tool;
    // The outer optional tells whether the tool has answered, the inner one whether the answer
    // holds a picture.
    std::optional<std::optional<QUrl>> captured;
    manager.startListening([&](const std::optional<SystemWindow>& window) {
        // Listening ends before the capture is asked for, since an outline still on screen could
        // end up in the picture; the colour check at the end looks for that.
        manager.stopListening();
        // A failed ASSERT leaves just this lambda. The answer then stays empty and the wait after
        // the click fails as well.
        ASSERT_TRUE(window);
        tool.captureWindow(window->windowNumber, [&](const std::optional<QUrl>& url) { captured = url; });
    });
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const HighlightWindowController* highlight = manager.highlightWindowController();
        return highlight && testing::viewableFrameOf(highlight->window()->winId()) == frame;
    })) << "no outline over the window before the click";
    // Outlining alone must not start a capture.
    EXPECT_FALSE(captured.has_value());

    testing::XInput::click(frame.center());
    ASSERT_TRUE(testing::processEventsUntil([&] { return captured.has_value(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(captured->has_value());
    const QString path = captured->value().toLocalFile();
    const QImage image(path);
    // The picture is already in memory, so the file is removed before the checks and stays behind
    // on no failure of theirs.
    QFile::remove(path);
    EXPECT_EQ(image.size(), frame.size());
    // The same colour as the #006400 given to the program: every pixel must have it.
    EXPECT_TRUE(testing::isFilledWith(image, QColor(0, 0x64, 0))) << "the outline or another window is in the picture";
}

// On a scaled desktop a window's device pixels lie between whole points: the
// frame picked keeps them, so that recording the window reads all of it and
// nothing beside it.
TEST(WindowPicker, DISABLED_OnAScaledDesktopAWindowsFrameIsExactlyItsDevicePixels)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const ScreenScaling scaling = ScreenScaling::of(*screen);
    // At scale 1 points and pixels are the same and the test would prove nothing, so it stops
    // here.
    ASSERT_GT(scaling.ratio, 1) << "run at a scale";
    // Odd numbers that do not come out even in points: 901 / 1.25 = 720.8 and 901 / 1.5 is about
    // 600.67.
    const QRect pixels(901, 301, 241, 161);
    QProcess painted;
    painted.start(QStringLiteral("display"),
                  {QStringLiteral("-geometry"), QStringLiteral("+901+301"), QStringLiteral("-title"),
                   QStringLiteral("PickerPainted"), QStringLiteral("-borderwidth"), QStringLiteral("0"),
                   QStringLiteral("-size"), QStringLiteral("241x161"), QStringLiteral("xc:#006400")});
    const auto stopPainted = qScopeGuard([&] {
        painted.kill();
        painted.waitForFinished(3000);
    });
    // The picker is asked in points, so the centre of the pixel frame is converted first.
    const QPoint inside = scaling.toLogical(pixels).center().toPoint();
    // The program may still size its window once shown: the frame listed is
    // compared with what the server shows at the same moment.
    std::optional<QRect> listed;
    std::optional<QRect> server;
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const std::optional<SystemWindow> shown = WindowPicker().window(inside);
        if (!shown || shown->windowName != QStringLiteral("PickerPainted"))
            return false;
        // Back from points to pixels: a frame that had lost its fractions could miss the server's
        // by a pixel.
        listed = scaling.toNative(shown->frame);
        server = testing::viewableFrameOf(shown->windowNumber);
        return listed == server;
    }));
    // Reports the last pair of frames when they differ. If the window never turned up both are
    // empty, and it is the wait above that fails.
    EXPECT_EQ(listed, server);
}

class PickingOnAScaledDesktop : public ::testing::TestWithParam<const char*> {};

// Qt settles its scale when the application starts, so each scale gets a child process that runs
// the disabled test above.
TEST_P(PickingOnAScaledDesktop, AWindowsFrameIsExactlyItsDevicePixels)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("WindowPicker.DISABLED_OnAScaledDesktopAWindowsFrameIsExactlyItsDevicePixels"),
        QLatin1String(GetParam()));
}

// Test names allow no dots, hence a name function for values such as 1.25.
INSTANTIATE_TEST_SUITE_P(Scales, PickingOnAScaledDesktop, ::testing::Values("1.25", "1.5"),
                         testing::scaleParameterName);

// A window of another program that tells of every button pressed in it.
class ClickRecordingWindow {
public:
    ClickRecordingWindow(const QString& title, const QRect& frame)
    {
        // Standard output is kept apart, so that the text counted in buttonPresses is nothing but
        // the program's event reports.
        m_program.setProcessChannelMode(QProcess::SeparateChannels);
        m_program.setStandardErrorFile(QProcess::nullDevice());
        m_program.start(QStringLiteral("xev"),
                        {QStringLiteral("-geometry"),
                         QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()),
                         QStringLiteral("-name"), title, QStringLiteral("-event"), QStringLiteral("button")});
        m_program.waitForStarted();
    }
    ~ClickRecordingWindow()
    {
        m_program.kill();
        m_program.waitForFinished(3000);
    }

    // The total since the window opened, not since the last call. The whole output is kept and
    // counted again, so a report that arrives in two pieces is counted once it is complete.
    // Releases are reported under another name and do not count.
    int buttonPresses()
    {
        m_output += m_program.readAllStandardOutput();
        return static_cast<int>(m_output.count("ButtonPress event"));
    }

private:
    QProcess m_program;
    QByteArray m_output;
};

// Inside a desktop of its own with a window manager (see below).
TEST(WindowPickerManager, DISABLED_OutlinesPicksAndStopsOnEscape)
{
    OtherProgramWindows others;
    others.open(QStringLiteral("PickerBack"), QRect(300, 200, 300, 200));
    // Shown before the front one opens, however long a busy machine takes.
    ASSERT_TRUE(testing::processEventsUntil(
        [] { return named(WindowPicker().onScreenWindows(), QStringLiteral("PickerBack")).has_value(); }));
    // Takes the title PickerFront, so that bothShown finds it although another class opened it.
    ClickRecordingWindow recording(QStringLiteral("PickerFront"), QRect(450, 300, 300, 200));
    const WindowPicker picker;
    ASSERT_TRUE(bothShown(picker));
    const std::vector<SystemWindow> windows = picker.onScreenWindows();
    const SystemWindow front = *named(windows, QStringLiteral("PickerFront"));
    const SystemWindow back = *named(windows, QStringLiteral("PickerBack"));
    EXPECT_LT(placeOf(windows, QStringLiteral("PickerFront")), placeOf(windows, QStringLiteral("PickerBack")));
    // The window manager's frame (title bar and borders) belongs to the window.
    EXPECT_EQ(front.frame.topLeft(), QPoint(450, 300));
    EXPECT_GT(front.frame.height(), 200);
    EXPECT_GT(front.frame.width(), 300);
    // The recording window hears a click while nobody picks.
    testing::XInput::click(front.frame.center().toPoint());
    // The baseline for the counts below: one press has been heard before picking starts.
    ASSERT_TRUE(testing::processEventsUntil([&] { return recording.buttonPresses() == 1; }));

    WindowPickerManager manager;
    std::vector<std::optional<SystemWindow>> picked;
    manager.startListening([&](const std::optional<SystemWindow>& window) { picked.push_back(window); });
    EXPECT_EQ(manager.listeningState(), WindowPickerManager::ListeningState::listening);
    // Asked again after Escape, where the opposite answer is expected.
    EXPECT_TRUE(testing::XInput::pointerHeldByAnotherProgram()) << "the picker holds the pointer";
    // Unlike the tests above, this asks Qt, not the X server, where the outline is.
    const auto outlined = [&](const QRectF& frame) {
        return testing::processEventsUntil([&] {
            const HighlightWindowController* highlight = manager.highlightWindowController();
            return highlight && highlight->window()->isVisible()
                   && highlight->window()->geometry() == frame.toAlignedRect();
        });
    };

    // The outline follows the pointer before any click.
    testing::XInput::moveTo(front.frame.center().toPoint());
    EXPECT_TRUE(outlined(front.frame));
    // About (310, 210), left of and above the front window, which starts at (450, 300).
    testing::XInput::moveTo(back.frame.toRect().topLeft() + QPoint(10, 10));
    EXPECT_TRUE(outlined(back.frame));
    testing::XInput::moveTo(QPoint(1200, 750));
    EXPECT_TRUE(testing::processEventsUntil([&] { return manager.highlightWindowController() == nullptr; }));
    // Near the front window's far corner, well beyond the back window, whose right edge is near
    // 600.
    testing::XInput::moveTo(front.frame.toRect().bottomRight() - QPoint(10, 10));
    EXPECT_TRUE(outlined(front.frame));

    testing::XInput::click(front.frame.toRect().bottomRight() - QPoint(10, 10));
    ASSERT_TRUE(testing::processEventsUntil([&] { return picked.size() == 1; }));
    ASSERT_TRUE(picked.front());
    EXPECT_EQ(picked.front()->frame, front.frame);
    EXPECT_EQ(manager.highlightWindowController(), nullptr);
    // A pick does not end the listening by itself: the handler may stop it, as in the screenshot
    // test, or Escape does.
    EXPECT_EQ(manager.listeningState(), WindowPickerManager::ListeningState::listening);
    // That something does not happen cannot be polled for, so a stray click gets 200 ms to arrive.
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(recording.buttonPresses(), 1) << "the picking click reaches no window";

    int cancellations = 0;
    QObject::connect(&manager, &WindowPickerManager::pickingCancelled, [&] { ++cancellations; });
    testing::OtherXClient keyboard;
    // The key comes from a separate X client, not through this program's own windows.
    keyboard.tap("Escape");
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return manager.listeningState() == WindowPickerManager::ListeningState::notListening; }));
    // Cancelling is told by the signal, once; the handler is not called with an empty window.
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(cancellations, 1);
    EXPECT_FALSE(testing::XInput::pointerHeldByAnotherProgram()) << "the pointer is free again";
    testing::XInput::click(front.frame.center().toPoint());
    ASSERT_TRUE(testing::processEventsUntil([&] { return recording.buttonPresses() == 2; }))
        << "clicks reach the windows again";
    EXPECT_EQ(picked.size(), 1u);
    // Escape belongs to other programs again.
    EXPECT_TRUE(keyboard.grab("Escape", {0}));
}

// The shared display has no window manager, so the disabled test above runs on a private desktop
// that has one.
TEST(WindowPickerManager, OutlinesPicksAndStopsOnEscapeOnADesktopWithAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("WindowPickerManager.DISABLED_OutlinesPicksAndStopsOnEscape"));
}

} // namespace
} // namespace orvel
