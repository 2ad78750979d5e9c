/*
 * Drives the capture runner with stub programs in the place of the selector and the grabber, and
 * checks which of them ran, with what arguments, and what the completion received. A stub's
 * arguments are kept in a file such as slop.args, so no file means that the program did not run,
 * and tests that run programs in a loop remove these files between cases. Completions arrive
 * through the event loop after the call has returned, so the tests wait on an optional that the
 * completion fills. Where the keyboard matters, a second X client holds it.
 */
#include "StubTools.h"

#include "Screenshots/ScreenshotCLI.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/OtherXClient.h"
#include "Platform/testing/XInput.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

using AreaResult = Result<Screenshots::Screenshot, ScreenshotError>;

// Holds the stub programs and the runner under test. The order of the members counts: m_tools is
// built before m_runner and destroyed after it, so the stubs are in place for as long as the
// runner exists. The helpers start one capture, check that its completion did not run inside the
// call, and wait for the result.
class ScreenshotCLITest : public ::testing::Test {
protected:
    // Starts an area capture and waits for its one completion.
    AreaResult captureArea(const std::optional<QRectF>& given = std::nullopt)
    {
        std::optional<AreaResult> result;
        int calls = 0;
        // Without a rectangle no parameters are passed at all, which asks for a selection by the
        // user.
        m_runner.createScreenshot(given ? std::optional(ScreenshotParams{given}) : std::nullopt,
                                  [&](const AreaResult& received) {
                                      ++calls;
                                      result = received;
                                  });
        EXPECT_EQ(calls, 0) << "the completion ran inside the call";
        EXPECT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
        // The loop runs on for 50 ms after the first completion, so that a second one would be
        // counted before the check for exactly one.
        testing::processEventsFor(std::chrono::milliseconds(50));
        EXPECT_EQ(calls, 1);
        // Without a result the wait above has already failed the test; a failure is returned so
        // that the caller has a value to look at.
        return result.value_or(AreaResult::failure(ScreenshotError::userCancelled));
    }

    // Captures one window and waits for the answer. The outer optional records that the completion
    // ran, the inner one is what it brought, so a failed capture can be told from a completion
    // that never came.
    std::optional<QUrl> captureWindow(quint32 windowId = 2097196)
    {
        std::optional<std::optional<QUrl>> result;
        m_runner.captureWindow(windowId, [&](const std::optional<QUrl>& url) { result = url; });
        EXPECT_FALSE(result.has_value()) << "the completion ran inside the call";
        EXPECT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
        // A wait that ran out also comes back as none, but by then the expectation above has
        // failed the test.
        return result.value_or(std::nullopt);
    }

    // The folder where the pictures are expected as long as a test sets no other directory.
    static QString cacheFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel");
    }

    tests::StubTools m_tools;
    ScreenshotCLI m_runner;
};

TEST_F(ScreenshotCLITest, AGivenRectangleIsGrabbedAsTheToolSeesItAndReportedIntegral)
{
    const AreaResult result = captureArea(QRectF(10.7, 20.2, 300.9, 200.5));

    ASSERT_TRUE(result.isSuccess()) << localizedDescription(result.error()).toStdString();
    const Screenshots::Screenshot& shot = result.value();
    // The reported rectangle is the smallest whole-numbered one around the given: 10.7 to 311.6
    // becomes 10 to 312, a width of 302, and 20.2 to 220.7 becomes 20 to 221, a height of 201. The
    // grabber gets each number truncated instead, hence 300x200+10+20 below.
    EXPECT_EQ(shot.rect, QRectF(10, 20, 302, 201));
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("slop")), std::nullopt);
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("maim")),
              (QStringList{QStringLiteral("-u"), QStringLiteral("-g"), QStringLiteral("300x200+10+20"),
                           shot.url.toLocalFile()}));

    const QFileInfo file(shot.url.toLocalFile());
    EXPECT_EQ(file.absolutePath(), cacheFolder());
    static const QRegularExpression name(
        QStringLiteral("^Screen Shot [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    EXPECT_TRUE(name.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    // The stub writes a picture of its own fixed size, whatever area it is asked for.
    EXPECT_EQ(QImage(file.filePath()).size(), QSize(4, 3));
}

TEST_F(ScreenshotCLITest, AnInteractiveAreaGrabsWhatTheSelectorReports)
{
    // The first number is the cancel flag, 0 for a selection that was made; x, y, width and height
    // follow.
    m_tools.setSelector(QStringLiteral("0 110 120 300 200"));

    const AreaResult first = captureArea();
    const AreaResult second = captureArea();

    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.value().rect, QRectF(110, 120, 300, 200));
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("slop")),
              (QStringList{QStringLiteral("-f"), QStringLiteral("%c %x %y %w %h")}));
    // Only the arguments of the last run are kept, so they name the file of the second capture.
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("maim")),
              (QStringList{QStringLiteral("-u"), QStringLiteral("-g"), QStringLiteral("300x200+110+120"),
                           second.value().url.toLocalFile()}));
    // Captures of the same area must get files of their own, or the later one would overwrite the
    // earlier.
    EXPECT_NE(first.value().url, second.value().url);
}

// One failing capture: what the two stubs print, write and exit with, and the error, the printed
// text and the grabber run expected from it.
struct FailureCase {
    const char* name;
    QString selectorOutput;
    int selectorStatus;
    QString selectorNotice;
    bool grabberWritesFile;
    int grabberStatus;
    ScreenshotError error;
    // False where the selection itself fails, since there is then no area to grab.
    bool grabberRuns;
    // The whole standard output, line end included; empty when nothing may be printed.
    std::string printed;
};

TEST_F(ScreenshotCLITest, FailuresOfEitherProgramBecomeTheirErrors)
{
    const QString cancelNotice = QStringLiteral("Selection was cancelled by keystroke or right-click.");
    // The notice is what makes exit status 1 a cancellation. Other statuses give an error that
    // carries the status and the program's text, 4 with "oops" or 3 with "partial", and print a
    // line. A grabber that exits with 0 but leaves no file counts as cancelled and prints nothing.
    const FailureCase cases[] = {
        {"cancelled by key", {}, 1, cancelNotice, true, 0, ScreenshotError::userCancelled, false, ""},
        {"selector fails", QStringLiteral("oops"), 4, {}, true, 0,
         ScreenshotError::terminationStatusNotZero(4, "oops"), false, "Error: task.terminationStatus != 0\n"},
        {"grabber fails", QStringLiteral("0 1 2 30 40"), 0, {}, false, 3,
         ScreenshotError::terminationStatusNotZero(3, "partial"), true, "Error: task.terminationStatus != 0\n"},
        {"no file written", QStringLiteral("0 1 2 30 40"), 0, {}, false, 0, ScreenshotError::userCancelled, true, ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments left by the case before would otherwise pass for a grabber run in this
        // one.
        QFile::remove(m_tools.folder().filePath(QStringLiteral("maim.args")));
        m_tools.setSelector(c.selectorOutput, c.selectorStatus, c.selectorNotice);
        m_tools.setGrabber(c.grabberWritesFile, c.grabberStatus, QStringLiteral("partial"));

        ::testing::internal::CaptureStdout();
        const AreaResult result = captureArea();
        // The captured output is taken before the assertions below, because a failing ASSERT
        // returns at once and would leave standard output redirected.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(m_tools.lastArguments(QStringLiteral("maim")).has_value(), c.grabberRuns);
    }
}

// The selector looks at the keyboard only now and then: a quick tap of
// Escape, which it misses, still ends the selection, and nothing is grabbed.
TEST_F(ScreenshotCLITest, AQuickTapOfEscapeEndsTheSelectionAsCancelled)
{
    m_tools.setWaitingSelector();
    std::optional<AreaResult> result;
    m_runner.createScreenshot(std::nullopt, [&](const AreaResult& received) { result = received; });
    // The selector's arguments show that it has started, so the key is pressed during the
    // selection and not before it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_tools.lastArguments(QStringLiteral("slop")).has_value(); }));

    testing::XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(result->isFailure());
    EXPECT_EQ(result->error(), ScreenshotError::userCancelled);
    EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("maim")).has_value());
}

// A virtual machine's window holds the keyboard: the selector, which needs
// it, starts once the keyboard is free, and not before; a given area, which
// the capture scene then shows with its keys, is grabbed only then too.
TEST_F(ScreenshotCLITest, AnAreaCaptureWaitsForTheKeyboardAnotherProgramHolds)
{
    // given is what the caller passes, captured what must be reported: the stub selector's
    // rectangle if none was given, else the given one unchanged.
    const struct {
        const char* name;
        std::optional<QRectF> given;
        QRectF captured;
    } cases[] = {
        {"dragged out", std::nullopt, QRectF(110, 120, 300, 200)},
        {"given", QRectF(10, 20, 30, 40), QRectF(10, 20, 30, 40)},
    };
    m_tools.setSelector(QStringLiteral("0 110 120 300 200"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::OtherXClient virtualMachine;
        ASSERT_TRUE(virtualMachine.holdKeyboard());
        std::optional<AreaResult> result;
        m_runner.createScreenshot(c.given ? std::optional(ScreenshotParams{c.given}) : std::nullopt,
                                  [&](const AreaResult& received) { result = received; });

        // The keyboard is asked for every 50 ms: half a second is ten times
        // that it was refused and nothing ran.
        testing::processEventsFor(std::chrono::milliseconds(500));
        EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("slop")).has_value());
        EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("maim")).has_value());
        EXPECT_FALSE(result.has_value());

        // Nothing but the release changes between the checks above and the wait below, so a
        // success here shows that the capture was waiting for the keyboard.
        virtualMachine.releaseKeyboard();
        ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->isSuccess()) << localizedDescription(result->error()).toStdString();
        EXPECT_EQ(result->value().rect, c.captured);
        // Both records go, so that the next case can again check that nothing ran while the
        // keyboard was held.
        QFile::remove(m_tools.folder().filePath(QStringLiteral("slop.args")));
        QFile::remove(m_tools.folder().filePath(QStringLiteral("maim.args")));
    }
}

TEST_F(ScreenshotCLITest, AKeyboardHeldPastTheWaitLimitGivesTheCaptureUp)
{
    testing::OtherXClient virtualMachine;
    ASSERT_TRUE(virtualMachine.holdKeyboard());
    // Set before the first capture, the short limit applies to both cases of the loop.
    m_runner.setKeyboardWaitLimit(std::chrono::milliseconds(300));

    // A given area never needs the selector, yet it has to give up in the same way as one dragged
    // out.
    for (const std::optional<QRectF>& given : {std::optional<QRectF>(), std::optional(QRectF(0, 0, 5, 5))}) {
        SCOPED_TRACE(given ? "given" : "dragged out");
        const AreaResult result = captureArea(given);

        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), ScreenshotError::keyboardHeldByAnotherProgram);
        EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("slop")).has_value());
        EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("maim")).has_value());
    }
}

// One way of ending a capture and the stage at which it comes: with keyboardHeld the selector has
// not started yet, without it the selector is running. stop may be called more than once in a
// case.
struct StopCase {
    const char* name;
    bool keyboardHeld;
    std::function<void(ScreenshotCLI&)> stop;
};

// Escape, or the program turning to something else, ends the selection, also
// while it waits for the keyboard; nothing is grabbed.
TEST_F(ScreenshotCLITest, EscapeOrACancellationEndsTheSelectionAlsoWhileItWaitsForTheKeyboard)
{
    // The key goes to the X server and not to the runner, which has to notice it by itself; cancel
    // below calls the runner directly.
    const auto escape = [](ScreenshotCLI&) { testing::XInput::key(QStringLiteral("Escape")); };
    const auto cancel = [](ScreenshotCLI& runner) { runner.cancelAreaSelections(); };
    const StopCase cases[] = {
        {"Escape while held", true, escape},
        {"cancelled while held", true, cancel},
        {"cancelled while the selector runs", false, cancel},
    };
    m_tools.setWaitingSelector();
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A record from an earlier case would look like a started selector, both to the wait below
        // and to the check at the end.
        QFile::remove(m_tools.folder().filePath(QStringLiteral("slop.args")));
        testing::OtherXClient virtualMachine;
        if (c.keyboardHeld) {
            ASSERT_TRUE(virtualMachine.holdKeyboard());
        }
        std::optional<AreaResult> result;
        m_runner.createScreenshot(std::nullopt, [&](const AreaResult& received) { result = received; });
        // With the keyboard free, the stop has to come while the selector runs, so its start is
        // awaited first.
        if (!c.keyboardHeld) {
            ASSERT_TRUE(testing::processEventsUntil(
                [&] { return m_tools.lastArguments(QStringLiteral("slop")).has_value(); }));
        }

        // A press that comes before the capture's thread watches the keys is
        // not seen: the stop comes again until the capture ends.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] {
                // The outer wait repeats this step for up to 15 seconds: one stop, then 250 ms for
                // the capture to end. Once there is a result no further stop is sent.
                if (!result)
                    c.stop(m_runner);
                return testing::processEventsUntil([&] { return result.has_value(); },
                                                   std::chrono::milliseconds(250));
            },
            std::chrono::seconds(15)));
        ASSERT_TRUE(result->isFailure());
        EXPECT_EQ(result->error(), ScreenshotError::userCancelled);
        // The selector has run exactly in the case where the keyboard was free.
        EXPECT_EQ(m_tools.lastArguments(QStringLiteral("slop")).has_value(), !c.keyboardHeld);
        EXPECT_FALSE(m_tools.lastArguments(QStringLiteral("maim")).has_value());
    }
}

TEST_F(ScreenshotCLITest, AMissingProgramIsNamed)
{
    ScreenshotCLI runner({QStringLiteral("slop"), QStringLiteral("/nonexistent/maim")});
    std::optional<AreaResult> result;
    // A given rectangle needs no selector, so the missing grabber is the program that fails to
    // start, and the error has to carry its path.
    runner.createScreenshot(ScreenshotParams{QRectF(0, 0, 5, 5)}, [&](const AreaResult& r) { result = r; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isFailure());
    EXPECT_EQ(result->error(), ScreenshotError::toolDidNotStart(QStringLiteral("/nonexistent/maim")));
}

TEST_F(ScreenshotCLITest, WithoutAFolderBothCapturesFailLater)
{
    // Without a directory the captures still answer through their completions after the call has
    // returned, which both helpers check, and the grabber is not run.
    m_runner.setScreenshotDirectory(std::nullopt);

    const AreaResult area = captureArea(QRectF(0, 0, 5, 5));
    EXPECT_EQ(area.error(), ScreenshotError::screenshotDirectoryIsInvalid);
    EXPECT_EQ(captureWindow(), std::nullopt);
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("maim")), std::nullopt);
}

TEST_F(ScreenshotCLITest, AWindowIsGrabbedByItsIdIntoItsOwnFileWithoutTheSelector)
{
    const std::optional<QUrl> url = captureWindow(2097196);

    ASSERT_TRUE(url);
    // The start of the name sets window captures apart from area captures, whose files begin with
    // "Screen Shot ".
    EXPECT_TRUE(QFileInfo(url->toLocalFile()).fileName().startsWith(QStringLiteral("Window capture ")));
    EXPECT_TRUE(QFileInfo::exists(url->toLocalFile()));
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("slop")), std::nullopt);
    // The id is passed on in decimal, after -i in place of the geometry that an area gets after
    // -g.
    EXPECT_EQ(m_tools.lastArguments(QStringLiteral("maim")),
              (QStringList{QStringLiteral("-u"), QStringLiteral("-i"), QStringLiteral("2097196"),
                           url->toLocalFile()}));
}

TEST_F(ScreenshotCLITest, AFailedWindowGrabGivesNone)
{
    m_tools.setGrabber(false, 2);
    ::testing::internal::CaptureStdout();
    // The completion of a window capture carries no error, only none; the exit status 2 shows just
    // as the printed line.
    EXPECT_EQ(captureWindow(), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: task.terminationStatus != 0\n");
}

} // namespace
} // namespace orvel
