/*
 * Checks that a latency mark becomes one log line a script can parse, and that nothing is written
 * without debugging or without a log service. The tests register a RecordingLog in the shared
 * ServiceContainer, set marks and read the messages back, through parse() where the content
 * matters. The last one gets its mark from a real hot key typed on the X server. The container
 * belongs to the whole process, so it is emptied before and after use.
 */
#include "app/core/hotkeys/HotKey.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/testing/RecordingLog.h"
#include "Platform/testing/OtherXClient.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QDateTime>
#include <QRegularExpression>


#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::OtherXClient;
using orvel::testing::RecordingLog;
using orvel::testing::processEventsUntil;

namespace {

struct ParsedMark {
    QString milestone;
    qint64 msecsSinceEpoch = 0;
};

// Reads a line the way bench/screenshot-latency.sh does: three words, the
// last a whole number.
std::optional<ParsedMark> parse(const QString& line)
{
    // Anchored at both ends: "latency paint 125" gives "paint" and 125, while "latency paint 12.5"
    // or a fourth word gives nothing.
    static const QRegularExpression format(QStringLiteral(R"(^latency (\w+) (\d+)$)"));
    const QRegularExpressionMatch match = format.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return ParsedMark{match.captured(1), match.captured(2).toLongLong()};
}

// The marks are on while the fixture lives, as under ORVEL_DEBUG=1.
class LatencyMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    const orvel::testing::ScopedEnvironmentVariable m_debugging {"ORVEL_DEBUG", "1"};
    std::shared_ptr<RecordingLog> m_log = std::make_shared<RecordingLog>();
};

TEST_F(LatencyMarksTest, EachMilestoneIsOneLineWithTheWallClockTimeThatAScriptCanRead)
{
    for (const char* milestone : {LatencyMarks::hotKeyPressed, LatencyMarks::overlayFirstPaint,
                                  LatencyMarks::selectionConfirmed, LatencyMarks::imageOnClipboard}) {
        // Emptied for each milestone, so that the size of 1 below counts this mark alone.
        m_log->clear();
        // The two readings enclose the mark's own. Equal values are allowed, as all three may fall
        // within one millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        LatencyMarks::mark(milestone);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        ASSERT_EQ(m_log->messages().size(), 1) << milestone;
        const std::optional<ParsedMark> parsed = parse(m_log->messages().constFirst());
        ASSERT_TRUE(parsed) << qPrintable(m_log->messages().constFirst());
        EXPECT_EQ(parsed->milestone, QLatin1String(milestone));
        EXPECT_GE(parsed->msecsSinceEpoch, before);
        EXPECT_LE(parsed->msecsSinceEpoch, after);
    }
    EXPECT_FALSE(m_log->releaseFlags().contains(false)) << "a release build is what gets measured";

    // Times before 2001 (fewer digits) and far ahead read back unchanged.
    for (const qint64 time : {qint64(0), qint64(999'999'999'999), qint64(1'765'000'000'123), qint64(99'999'999'999'999)}) {
        // line() takes the time as an argument, so values from one digit to fourteen can be tried
        // without touching the clock.
        const std::optional<ParsedMark> parsed = parse(LatencyMarks::line(LatencyMarks::imageOnClipboard, time));
        ASSERT_TRUE(parsed) << time;
        EXPECT_EQ(parsed->msecsSinceEpoch, time);
    }
}

TEST_F(LatencyMarksTest, AMarkWithoutALogServiceIsDropped)
{
    ServiceContainer::shared().removeAll();
    LatencyMarks::mark(LatencyMarks::hotKeyPressed);
    // The fixture still holds the log that was taken out of the container, so it can show that
    // nothing reached it.
    EXPECT_TRUE(m_log->messages().isEmpty());
}

TEST(LatencyMarksOff, NothingIsWrittenWithoutDebugging)
{
    // Done without the fixture, which would turn debugging on, and unset explicitly in case the
    // run's own environment has it.
    qunsetenv("ORVEL_DEBUG");
    ServiceContainer::shared().removeAll();
    const auto log = std::make_shared<RecordingLog>();
    // With a log in place, the missing variable is the only reason left for the mark not to
    // appear.
    ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), log);

    LatencyMarks::mark(LatencyMarks::hotKeyPressed);

    EXPECT_TRUE(log->messages().isEmpty());
    ServiceContainer::shared().removeAll();
}

// A desktop-wide hot key typed on the X server: the press is marked before its
// callback runs, so the measured time includes everything the key starts; the
// release is not marked.
TEST_F(LatencyMarksTest, AGlobalHotKeyPressIsMarkedBeforeItsCallbackRuns)
{
    OtherXClient keyboard;
    ASSERT_TRUE(keyboard.isConnected());
    // -1 means the callback never ran, as opposed to 0, which would mean it ran before the mark
    // was written.
    qsizetype linesWhenCalled = -1;
    qint64 calledAt = 0;
    int releases = 0;
    const HotKey hotKey(HotKeyChar::seven, ModifierFlag::command | ModifierFlag::shift,
                        [&] {
                            linesWhenCalled = m_log->messages().size();
                            calledAt = QDateTime::currentMSecsSinceEpoch();
                        },
                        [&] { ++releases; });

    keyboard.type({"Control_L", "Shift_L"}, "7");
    // Waits for the release and not just the press, so that the single message expected below
    // covers both.
    ASSERT_TRUE(processEventsUntil([&] { return releases == 1; }));

    ASSERT_EQ(linesWhenCalled, 1) << qPrintable(m_log->messages().join(QLatin1Char('\n')));
    ASSERT_EQ(m_log->messages().size(), 1) << qPrintable(m_log->messages().join(QLatin1Char('\n')));
    const std::optional<ParsedMark> parsed = parse(m_log->messages().constFirst());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->milestone, QLatin1String(LatencyMarks::hotKeyPressed));
    EXPECT_LE(parsed->msecsSinceEpoch, calledAt);
}

} // namespace
