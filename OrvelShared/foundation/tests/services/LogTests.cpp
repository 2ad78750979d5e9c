/*
 * Checks how log calls become lines on standard error and in the log file, how Qt's messages and
 * printed lines are routed, and how values are turned into text. Tests on the LogTest fixture
 * start with ORVEL_DEBUG unset and a container that holds a newly registered environment helper.
 * They then make a log or a bare writer, redirect a stream with OutputCapture and compare the
 * bytes that arrived. The file is mostly read through loggedLines(), which strips the times, so
 * one expected text serves both outputs. Debug mode comes from the environment, so where a test
 * sets the variable among its log calls matters.
 */
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"
#include "OrvelShared/foundation/logging/LogLineFormatter.h"
#include "OrvelShared/foundation/tests/services/OutputCapture.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ctime>
#include <functional>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

// The last byte of each constant is the space before the message, so expected lines are built by
// plain concatenation.
const QByteArray redHeart("\xE2\x9D\xA4\xEF\xB8\x8F\x20");
const QByteArray yellowHeart("\xF0\x9F\x92\x9B\x20");

// A file that is missing or can't be opened gives an empty array, just like an empty file, so a
// comparison with expected text fails rather than crashes.
QByteArray fileContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The local time, with its milliseconds and offset, that each line of the
// file begins with.
const QRegularExpression logLineTime(QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)) )"),
                                     QRegularExpression::MultilineOption);

// The log file's lines without the times they begin with.
QByteArray loggedLines(const QString& path)
{
    // The multiline option lets ^ match after each line feed, so one remove() strips the time from
    // all the lines. The pattern takes the space after the time as well, so a blank line of a
    // message becomes empty again.
    return QString::fromUtf8(fileContents(path)).remove(logLineTime).toUtf8();
}

// The environment and the container belong to the whole process, so SetUp() resets both before it
// registers the helper. A test may therefore leave ORVEL_DEBUG set without disturbing the next one
// on this fixture.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("ORVEL_DEBUG");
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerType<EnvironmentHelperService, EnvironmentHelperManager>(
            QStringLiteral("environmentHelperService"));
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Where a Log made without a path is expected to write. The variable is read at each call, not
    // kept from SetUp().
    QString logPath() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/orvel/orvel.log"); }

    // No log file of an earlier test.
    const orvel::testing::FreshHome m_home;
};

// One log call and the text expected from it, without the time and the final line feed. The call
// sees only the LogService interface, not the concrete log.
struct LineCase {
    const char* name;
    std::function<void(LogService&)> call;
    QByteArray expected;
};

// GoogleTest finds this function through the parameter's namespace, so it has to stay beside
// LineCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const LineCase& lineCase, std::ostream* stream)
{
    *stream << lineCase.name;
}

class AcceptedLineTest : public LogTest, public ::testing::WithParamInterface<LineCase> {};

} // namespace

TEST_P(AcceptedLineTest, WritesTheExactLineToStandardErrorAndTheLogFile)
{
    // Info and debug lines are dropped outside debug mode, so without this those cases would
    // compare against empty output.
    qputenv("ORVEL_DEBUG", "1");
    shared::Log log;
    // This redirects the descriptor itself, so it catches text written through stdio as well as
    // text written straight to the descriptor.
    orvel::testing::OutputCapture standardError;
    GetParam().call(log);
    // Equality also shows that nothing else was written, such as a second copy of the line.
    EXPECT_EQ(standardError.text(), GetParam().expected + '\n');
    EXPECT_EQ(loggedLines(logPath()), GetParam().expected + '\n');
}

// The lambda at the end turns each case's name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(LogLines, AcceptedLineTest, ::testing::Values(
    LineCase{"InfoWithoutDictionary",
             [](LogService& log) { log.info(QStringLiteral("The app has been launched"), true, {}); },
             yellowHeart + "The app has been launched"},
    LineCase{"InfoWithTextNumberAndBoolean",
             [](LogService& log) {
                 // The keys are passed out of order and expected sorted: Action Trigger, Is
                 // Internal, Monitor Count. Text values are quoted, while numbers and booleans
                 // stand bare.
                 log.info(QStringLiteral("track"), true,
                          {{QStringLiteral("Monitor Count"), 2}, {QStringLiteral("Is Internal"), false},
                           {QStringLiteral("Action Trigger"), QStringLiteral("Shortcut")}});
             },
             yellowHeart + R"(track, ["Action Trigger": "Shortcut", "Is Internal": false, "Monitor Count": 2])"},
    LineCase{"ErrorValueWithDictionary",
             [](LogService& log) {
                 // An ErrorValue's text follows the heart directly. The overload that takes plain
                 // text puts "Error!. " in between, as a later test shows.
                 log.error(ErrorValue(QStringLiteral("Server error")),
                           {{QStringLiteral("Error update profile"), QStringLiteral("Server error")}}, true, false);
             },
             redHeart + R"(Server error, ["Error update profile": "Server error"])"},
    LineCase{"SendToRollbarChangesNothing",
             [](LogService& log) { log.error(ErrorValue(QStringLiteral("Disk full")), {}, true, true); },
             redHeart + "Disk full"},
    LineCase{"TextInDictionaryIsEscaped",
             [](LogService& log) {
                 // Keys are escaped like values: the quote, the backslash and the line feed each
                 // become two characters, which keeps the dictionary on one line. The message
                 // itself isn't escaped, as the last case shows.
                 log.info(QStringLiteral("m"), true, {{QStringLiteral("say \"hi\""), QStringLiteral("a\\b\nc")}});
             },
             yellowHeart + R"(m, ["say \"hi\"": "a\\b\nc"])"},
    LineCase{"DebugIsTheMessageAlone",
             [](LogService& log) { log.debug(QStringLiteral("Select screen area event"), true); },
             "Select screen area event"},
    LineCase{"LineFeedsInAMessageAreWrittenVerbatim",
             [](LogService& log) { log.debug(QStringLiteral("first\nsecond"), true); },
             "first\nsecond"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// An ordinary run's log holds what went wrong and nothing else.
TEST_F(LogTest, OutsideDebugModeOnlyErrorsAreWrittenWhateverTheirFlags)
{
    shared::Log log;
    orvel::testing::OutputCapture standardError;
    log.info(QStringLiteral("convenience info"));
    log.info(QStringLiteral("convenience info"), {{QStringLiteral("k"), 1}});
    // Passing true explicitly doesn't get an info line through outside debug mode, and the same
    // holds for the debug call two lines below.
    log.info(QStringLiteral("The app has been launched"), true, {});
    log.debug(QStringLiteral("convenience debug"));
    log.debug(QStringLiteral("File size: 12"), true);
    log.error(ErrorValue(QStringLiteral("convenience error")));
    log.error(ErrorValue(QStringLiteral("error in release")), {{QStringLiteral("k"), 1}}, true, false);
    log.error(QStringLiteral("text error"));
    // Eight calls leave three lines, in the order of the calls: the bare error, the error with its
    // dictionary, and the plain text with its prefix.
    const QByteArray expected = redHeart + "convenience error\n" + redHeart + R"(error in release, ["k": 1])" + '\n'
        + redHeart + "Error!. text error\n";
    EXPECT_EQ(standardError.text(), expected);
    EXPECT_EQ(loggedLines(logPath()), expected);
}

TEST_F(LogTest, DebugModeSwitchedOnAfterCreationIsSeenAtTheNextCall)
{
    shared::Log log;
    orvel::testing::OutputCapture standardError;
    log.info(QStringLiteral("before"));
    // The log already exists and has handled one call when the variable changes, so a setting
    // remembered from construction or from the first call would fail this test.
    qputenv("ORVEL_DEBUG", "1");
    log.info(QStringLiteral("The app has been launched"));
    log.debug(QStringLiteral("plain"));
    // "before" is missing from both outputs, because a line dropped outside debug mode isn't kept
    // for later.
    const QByteArray expected = yellowHeart + "The app has been launched\nplain\n";
    EXPECT_EQ(standardError.text(), expected);
    EXPECT_EQ(loggedLines(logPath()), expected);
}

// Qt's warnings, and those of the libraries that report through Qt (libpng's
// "libpng error", the image reader's allocation limit), and the lines the
// program prints about failures reach the log while it stands; Qt's debug
// chatter only in debug mode.
TEST_F(LogTest, QtWarningsAndPrintedFailuresGoToTheLogWhileItStands)
{
    // This capture spans the log's whole life, so the check after the block shows that printLine()
    // wrote to the log instead of standard output, not to both.
    orvel::testing::OutputCapture standardOutput(STDOUT_FILENO);
    {
        shared::Log log;
        orvel::testing::OutputCapture standardError;
        qWarning("libpng error: IDAT: CRC error");
        qCritical("QImageIOHandler: Rejecting image as it exceeds the current allocation limit of 256 megabytes");
        qDebug("a debug line of Qt's");
        printLine(QStringLiteral("Can't pick a window"));
        // The kind of message picks the heart: yellow for qWarning() and for a printed line, red
        // for qCritical(). The qDebug() text is absent because debug mode is off.
        const QByteArray expected = yellowHeart + "libpng error: IDAT: CRC error\n" + redHeart
            + "QImageIOHandler: Rejecting image as it exceeds the current allocation limit of 256 megabytes\n"
            + yellowHeart + "Can't pick a window\n";
        EXPECT_EQ(standardError.text(), expected);
        EXPECT_EQ(loggedLines(logPath()), expected);
    }
    EXPECT_EQ(standardOutput.text(), QByteArray());

    // Without a log, Qt's messages go where Qt sends them again.
    orvel::testing::OutputCapture standardError;
    qWarning("after the log");
    // Qt's own message pattern decides what else stands on the line, so only the text is looked
    // for.
    EXPECT_TRUE(standardError.text().contains("after the log"));
    EXPECT_EQ(loggedLines(logPath()).count("after the log"), 0);
}

TEST_F(LogTest, TheLogKeepsTheHelperRegisteredWhenItWasMade)
{
    // Reports debug mode whatever the environment says, so a log that looked its helper up again
    // would write the line below.
    class AlwaysDebug : public EnvironmentHelperService {
    public:
        bool isDebug() const override { return true; }
    };
    shared::Log log;
    // Registered under the name the log's own helper came from, but only after the log was made.
    ServiceContainer::shared().registerService<EnvironmentHelperService>(
        QStringLiteral("environmentHelperService"), [] { return std::make_shared<AlwaysDebug>(); });
    log.debug(QStringLiteral("not written"));
    // Neither making a log nor a dropped line creates the file, so its absence proves that nothing
    // was written.
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LogTest, LinesFromManyThreadsNeverMix)
{
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 100;
    qputenv("ORVEL_DEBUG", "1");
    shared::Log log;
    orvel::testing::OutputCapture standardError;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is copied because the loop variable moves on while the thread runs. The log is
        // shared by reference, which holds because the threads are joined before it goes out of
        // scope. Each thread repeats one letter of its own, from a to h, so a line with two
        // different letters reveals mixing.
        threads.emplace_back([&log, index] {
            // Longer than a pipe's atomic write size.
            const QString message = QString(6000, QChar(u'a' + index));
            for (int line = 0; line < linesPerThread; ++line)
                log.debug(message, true);
        });
    }
    // Both outputs are read only after the last thread has ended; earlier the counts below could
    // fall short.
    for (std::thread& thread : threads)
        thread.join();

    for (const QByteArray& output : {standardError.text(), loggedLines(logPath())}) {
        QList<QByteArray> lines = output.split('\n');
        // Output that ends in a line feed splits into one extra, empty piece. It is taken off
        // here, which leaves 8 * 100 = 800 lines.
        ASSERT_EQ(lines.takeLast(), QByteArray());
        ASSERT_EQ(lines.size(), threadCount * linesPerThread);
        for (const QByteArray& line : lines) {
            // This has to be an ASSERT, since front() on the next line needs a line that isn't
            // empty.
            ASSERT_EQ(line.size(), 6000);
            // A line of the right length could still be pieced together from two threads, so all
            // its bytes must equal the first.
            EXPECT_EQ(line.count(line.front()), 6000);
        }
    }
}

TEST_F(LogTest, AnUnwritableLogFileStillLeavesTheLineOnStandardError)
{
    QTemporaryDir folder;
    // A plain file stands where the log's folder would have to be, so opening the log fails even
    // for a user whom permission bits don't stop.
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shared::Log log(blocker.fileName() + QStringLiteral("/orvel.log"));
    orvel::testing::OutputCapture standardError;
    log.error(ErrorValue(QStringLiteral("still here")), {}, true, false);
    EXPECT_EQ(standardError.text(), redHeart + "still here\n");
}

TEST_F(LogTest, TheLogFileAndItsFolderAreCreatedPrivateToTheUser)
{
    QTemporaryDir folder;
    // Neither new nor nested exists yet, so the log has to make both folders before it can create
    // the file.
    const QString path = folder.filePath(QStringLiteral("new/nested/orvel.log"));
    shared::Log log(path);
    log.error(QStringLiteral("one"));
    EXPECT_EQ(loggedLines(path), redHeart + "Error!. one\n");
    // The mask leaves the owner's bits out of the comparison, so the test fails only if the group
    // or others may read or write.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(LogTest, PastItsLimitTheLogFileIsRotatedKeepingOneOlderFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvel.log"));
    orvel::testing::OutputCapture standardError;
    {
        // A limit of 10 is less than the time at the start of a line, so one line already exceeds
        // it. Writing "second" moves "first" to the older file, and writing "third" moves "second"
        // there in its place, so "first" is gone from disk. Standard error still gets all three.
        LogWriter writer(path, 10);
        for (const char* line : {"first", "second", "third"})
            writer.write(QString::fromLatin1(line));
    }
    EXPECT_EQ(standardError.text(), QByteArray("first\nsecond\nthird\n"));
    EXPECT_EQ(loggedLines(path), QByteArray("third\n"));
    EXPECT_EQ(loggedLines(path + QStringLiteral(".1")), QByteArray("second\n"));
}

// A report made from the file says when each thing happened; standard error
// goes to a terminal or a system log that keeps times of its own.
TEST_F(LogTest, EachLineOfTheFileBeginsWithTheLocalTimeItWasWrittenAt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvel.log"));
    orvel::testing::OutputCapture standardError;
    QDateTime before;
    QDateTime after;
    int zoneOffset = 0;
    {
        // A zone half an hour off the hour shows that the offset is the zone's own.
        const orvel::testing::ScopedEnvironmentVariable zone("TZ", "America/St_Johns");
        ::tzset();
        // The millisecond taken off here and the one added to the upper bound widen the window, so
        // times written with whole milliseconds can't fall just outside it.
        before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        LogWriter writer(path);
        writer.write(QStringLiteral("first"));
        writer.write(QStringLiteral("second\ncontinued\n\nafter a blank line"));
        after = QDateTime::currentDateTimeUtc().addMSecs(1);
        // Read while the test's zone is still in force; after the block it would be the offset of
        // the machine's own zone.
        zoneOffset = QDateTime::currentDateTime().offsetFromUtc();
    }
    ::tzset();
    // This zone is 3:30 behind UTC in winter and 2:30 in summer. Both give the same remainder,
    // -12600 % 3600 = -1800 and -9000 % 3600 = -1800, so the check holds all year. It also shows
    // that the change of zone took effect.
    EXPECT_EQ(zoneOffset % 3600, -1800);

    EXPECT_EQ(standardError.text(), QByteArray("first\nsecond\ncontinued\n\nafter a blank line\n"));
    QList<QByteArray> lines = fileContents(path).split('\n');
    ASSERT_EQ(lines.takeLast(), QByteArray());
    // One line from the first write and four from the second, whose blank line counts too and must
    // carry a time like the rest.
    ASSERT_EQ(lines.size(), 5);
    // Each line's time becomes the lower bound for the next, so the times may repeat but not run
    // backwards.
    QDateTime previous = before;
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch time = logLineTime.match(QString::fromUtf8(line));
        ASSERT_TRUE(time.hasMatch()) << line.toStdString();
        const QDateTime written = QDateTime::fromString(time.captured(1), Qt::ISODateWithMs);
        ASSERT_TRUE(written.isValid()) << line.toStdString();
        // Comparing QDateTime values compares instants and ignores the offset, so the offset needs
        // a check of its own.
        EXPECT_EQ(written.offsetFromUtc(), zoneOffset) << line.toStdString();
        EXPECT_GE(written, previous) << line.toStdString();
        EXPECT_LE(written, after) << line.toStdString();
        previous = written;
    }
    EXPECT_EQ(loggedLines(path), QByteArray("first\nsecond\ncontinued\n\nafter a blank line\n"));
    EXPECT_EQ(lines[1].first(lines[1].indexOf(' ')), lines[4].first(lines[4].indexOf(' '))) << "one message, one time";
}

// One line naming thousands of files would otherwise fill the file by itself.
TEST_F(LogTest, ALineLongerThanTheLongestIsCutSayingHowMuchWasLeftOut)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvel.log"));
    const QString emoji = QStringLiteral("\U0001F600");
    // Lengths count UTF-16 units, not bytes. In the last case the line has longestLine - 1 units,
    // then 2 for the emoji and 1 for the "e". Cutting at the bound would split the emoji, so
    // longestLine - 1 units stay and 2 + 1 = 3 are reported as left out.
    const struct {
        const char* name;
        QString line;
        QString written;
    } cases[] = {
        {"as long as the longest", QString(LogWriter::longestLine, u'a'), QString(LogWriter::longestLine, u'a')},
        {"longer", QString(LogWriter::longestLine, u'b') + QString(100000, u'c'),
         QString(LogWriter::longestLine, u'b') + QStringLiteral(" … (100000 more characters left out)")},
        // A character of two UTF-16 units across the bound is left out whole.
        {"a character across the bound", QString(LogWriter::longestLine - 1, u'd') + emoji + QStringLiteral("e"),
         QString(LogWriter::longestLine - 1, u'd') + QStringLiteral(" … (3 more characters left out)")},
    };
    for (const auto& lineCase : cases) {
        SCOPED_TRACE(lineCase.name);
        // The cases share one path, so the file is removed to let each case read only its own
        // line.
        QFile::remove(path);
        orvel::testing::OutputCapture standardError;
        LogWriter(path).write(lineCase.line);
        const QByteArray expected = lineCase.written.toUtf8() + '\n';
        EXPECT_EQ(standardError.text(), expected);
        EXPECT_EQ(loggedLines(path), expected);
    }
}

TEST_F(LogTest, DebugLinesReachStandardOutputOnlyInDebugMode)
{
    const struct {
        const char* debugSetting;
        bool printed;
    } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}};
    for (const auto& setting : cases) {
        SCOPED_TRACE(setting.debugSetting ? setting.debugSetting : "unset");
        // A null setting stands for an unset variable, which qputenv() can't express.
        if (setting.debugSetting)
            qputenv("ORVEL_DEBUG", setting.debugSetting);
        else
            qunsetenv("ORVEL_DEBUG");
        orvel::testing::OutputCapture standardOutput(STDOUT_FILENO);
        printDebugLine(QStringLiteral("location in window = (3, 4)"));
        // Printed whatever the setting, so a missing debug line can't be mistaken for a capture
        // that caught nothing. No log exists in this test, so the line goes to standard output.
        printLine(QStringLiteral("Can't pick a window"));
        EXPECT_EQ(standardOutput.text(), QByteArray(setting.printed ? "location in window = (3, 4)\n" : "")
                                             + "Can't pick a window\n");
    }
    // The last case leaves debug mode on, so it is switched off again for whatever runs next in
    // the process.
    qunsetenv("ORVEL_DEBUG");
}

TEST(LogLineFormatterTest, DescribesValuesOfEveryKind)
{
    struct Case {
        QVariant value;
        QString expected;
    };
    // Several cases keep kinds apart that could look alike: 2.0 keeps its fraction so it doesn't
    // read as an integer, and an empty map is [:] rather than an empty list. A control character
    // without a short escape is written by its hexadecimal code, and a byte array gives only its
    // size.
    const std::vector<Case> cases{
        {QStringLiteral("text"), QStringLiteral("\"text\"")},
        {QStringLiteral("tab\there\u0001"), QStringLiteral("\"tab\\there\\u{1}\"")},
        {42, QStringLiteral("42")},
        {qint64(-7), QStringLiteral("-7")},
        {1.5, QStringLiteral("1.5")},
        {2.0, QStringLiteral("2.0")},
        {true, QStringLiteral("true")},
        {QVariantList{1, QStringLiteral("b")}, QStringLiteral("[1, \"b\"]")},
        {QVariantMap{}, QStringLiteral("[:]")},
        {QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("[\"k\": 1]")},
        {QByteArray(3, 'x'), QStringLiteral("3 bytes")},
        {QVariant(), QStringLiteral("nil")},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(LogLineFormatter::valueText(testCase.value), testCase.expected) << testCase.expected.toStdString();
}

TEST(LogLineFormatterTest, TheReportLineIsTheRedHeartAndTheDescription)
{
    // Needs neither a log nor the container, since the formatter builds the line by itself.
    EXPECT_EQ(LogLineFormatter::errorReportLine(ErrorValue(QStringLiteral("Hot key refused"))).toUtf8(),
              redHeart + "Hot key refused");
}
