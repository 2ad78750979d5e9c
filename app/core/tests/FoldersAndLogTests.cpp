/*
 * Checks where captures are kept and what reaches the log, by working on real files under the test
 * process's home. The fixture puts a settings object and a debug switch into the shared service
 * container; the tests change those while the objects under test exist and look at the answers
 * that follow. Log output is read back both from standard error and from the log file. For
 * FFmpeg's lines a second process is needed: the last test starts the disabled one as a child,
 * hands it a log path through an environment variable, then compares that log with the child's
 * output.
 */
#include "app/core/AppDirectoriesManager.h"
#include "app/core/Log.h"
#include "app/core/settings/Settings.h"
#include "app/core/tests/TestPrinters.h"

#include "OrvelShared/foundation/logging/LogWriter.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/media/MovieExport.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <future>

using namespace orvel;

namespace {

// The debug switch as a plain field, so that a test can turn it in the middle of its run, after
// the service was registered.
class FixedEnvironment final : public EnvironmentHelperService {
public:
    bool isDebug() const override { return debug; }
    bool debug = false;
};

// Reads as empty when the file cannot be opened, so a missing log fails the expectations for text
// but would satisfy one for absence.
QString logFileText()
{
    QFile file(LogWriter::defaultFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixture keeps its own pointers to the registered services: what a test sets through them is
// what the code under test finds in the container.
class FoldersAndLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<SettingsService>(QStringLiteral("settingsService"), settings);
        ServiceContainer::shared().registerInstance<EnvironmentHelperService>(QStringLiteral("environmentHelperService"),
                                                                              environment);
    }
    // The container outlives the test, so the next one must not find this one's services in it.
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::shared_ptr<FixedEnvironment> environment = std::make_shared<FixedEnvironment>();
};

TEST_F(FoldersAndLogTest, LibraryIsTheChosenFolderElseTheDefault)
{
    const AppDirectoriesManager directories;
    const QString defaultLibrary = qEnvironmentVariable("XDG_PICTURES_DIR") + QStringLiteral("/Orvel");
    // Stops here when there is no folder at all, since the value is taken from the optional below.
    ASSERT_TRUE(directories.orvelUserFilesDirectory());
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(defaultLibrary));

    const QString chosen = QDir::homePath() + QStringLiteral("/elsewhere/captures");
    // The manager was made before this change and still has to answer with the new folder, so it
    // may not keep the first answer.
    settings->orvelUserFilesDirectory().set(chosen);
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(chosen));
    EXPECT_FALSE(QFileInfo::exists(chosen)) << "the chosen folder is neither created nor checked";

    settings->orvelUserFilesDirectory().set(std::nullopt);
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(defaultLibrary));
    EXPECT_EQ(directories.orvelUserFilesDefaultDirectory().value(), QUrl::fromLocalFile(defaultLibrary));
}

TEST_F(FoldersAndLogTest, ReportedErrorsAreWrittenOutsideDebugModeToo)
{
    ::testing::internal::CaptureStderr();
    Log::reportError(ErrorValue(QStringLiteral("The hot key Ctrl+Shift+1 is taken")));
    const std::string written = ::testing::internal::GetCapturedStderr();

    const QString line = QStringLiteral("\u2764\uFE0F The hot key Ctrl+Shift+1 is taken\n");
    // Standard error gets the bare line, hence the exact comparison; in the file a time stands
    // before it, hence the look at the end alone.
    EXPECT_EQ(QString::fromStdString(written), line);
    EXPECT_TRUE(logFileText().endsWith(line));
}

// Errors reach the log whatever their caller asked; info lines only in debug mode.
TEST_F(FoldersAndLogTest, LogHoldsEveryErrorAndInfoOnlyInDebugMode)
{
    Log log;
    log.error(ErrorValue(QStringLiteral("not asked to show")));
    // The extra values follow the message as a bracketed list: code 7 becomes [&quot;code&quot;:
    // 7] after a comma.
    log.error(ErrorValue(QStringLiteral("shown")), {{QStringLiteral("code"), 7}}, true, true);
    log.info(QStringLiteral("outside debug"));
    // The same Log object is used before and after the switch, so debug mode has to be looked up
    // after construction.
    environment->debug = true;
    log.info(QStringLiteral("in debug"));

    const QString text = logFileText();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2764\uFE0F not asked to show\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u2764\uFE0F shown, [\"code\": 7]\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("outside debug")));
    EXPECT_TRUE(text.contains(QStringLiteral("\U0001F49B in debug\n")));
}

// Where the child below writes its log, in its parent's home: each test
// process has a home of its own.
constexpr const char* kChildLogFileVariable = "ORVEL_TEST_CHILD_LOG_FILE";

// Run in a process of its own, whose standard error its parent reads.
TEST_F(FoldersAndLogTest, DISABLED_ExportsADamagedMovie)
{
    const QString movies = QDir::homePath() + QStringLiteral("/movies/");
    // A fatal failure inside the helper leaves just the helper; the macro makes it end this test
    // too, before an export without a damaged movie is tried.
    ASSERT_NO_FATAL_FAILURE(orvel::testing::makeDamagedH264Movie(movies + QStringLiteral("clean.mp4"),
                                                                 movies + QStringLiteral("damaged.mp4")));
    Log log(qEnvironmentVariable(kChildLogFileVariable));
    std::promise<void> ended;
    // The result is ignored: the export may succeed or fail, as the parent is after the lines
    // written while decoding.
    const std::shared_ptr<MovieExport> running = exportMovieRangeAsync(
        movies + QStringLiteral("damaged.mp4"), movies + QStringLiteral("range.mp4"), MovieTimeRange{0, 2},
        [&](const MovieExportResult&) { ended.set_value(); });
    // The callback refers to the promise on this stack, so the test may not return before it was
    // called.
    ended.get_future().wait();
}

TEST(FFmpegLines, TheLinesOfFFmpegsOwnThreadsAreInTheProgramsLogAndNotRawOnStandardError)
{
    const QString logFile = QDir::homePath() + QStringLiteral("/child.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildLogFileVariable), logFile);
    const orvel::testing::ChildTest child =
        orvel::testing::ChildTest::run(QStringLiteral("FoldersAndLogTest.DISABLED_ExportsADamagedMovie"), environment);
    // The child's whole output is the message, as its own failures are otherwise not seen here.
    ASSERT_TRUE(child.passed) << child.output.toStdString();

    const QString logText = QString::fromUtf8(orvel::testing::readFile(logFile));
    const QRegularExpression decoderLine(QStringLiteral("\\[h264 @ 0x[0-9a-f]+\\] "));
    // Each line of the file begins with its time and a space.
    QStringList logged;
    // The filter finds the decoder's mark anywhere in a line, so the time in front does not
    // matter; section then cuts up to the first space. &quot;10:15:02 [h264 @ 0x5f3a] text&quot;
    // becomes &quot;[h264 @ 0x5f3a] text&quot;, the form standard error has.
    for (const QString& line : logText.split(QLatin1Char('\n')).filter(decoderLine))
        logged.append(line.section(QLatin1Char(' '), 1));
    // Without this a run in which the decoder said nothing would pass, as the loop below would
    // have nothing to compare.
    EXPECT_FALSE(logged.isEmpty()) << logText.toStdString();
    // The log writes its lines on standard error as well; FFmpeg itself writes none there.
    for (const QString& line : child.output.split(QLatin1Char('\n')).filter(decoderLine))
        EXPECT_TRUE(logged.contains(line)) << line.toStdString();
}

} // namespace
