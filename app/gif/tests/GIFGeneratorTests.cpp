/*
 * Checks the parts of the GIF conversion that need no movie and no running process: building the
 * ffmpeg arguments, working out the scaled size, reading the time from progress lines, wording the
 * errors and combining the progress of several tasks. Most tests walk through a table of inputs
 * with their exact expected results. The progress tests instead call one object in sequence, since
 * each result depends on the tasks added and updated before.
 */
#include "app/gif/GIFGenerator.h"
#include "app/gif/GIFTasksProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvel;

namespace {

TEST(GIFGenerator, CommandKeepsTheFrameRateScaleAndPathsAsValues)
{
    const QString movie = QStringLiteral("/movies/it's a \"test\".mp4");
    const QString gif = QStringLiteral("/gifs/it's a \"test\".gif");
    // The frames are split in two: one copy yields the colour palette, the other is drawn with it,
    // which a GIF needs because of its small colour table.
    const QString palette = QStringLiteral("split[s0][s1];[s0]palettegen[p];[s1][p]paletteuse");
    const struct {
        int fps;
        std::optional<QSize> scaledSize;
        QString filter;
    } cases[] = {
        {16, std::nullopt, QStringLiteral("fps=16,") + palette},
        {16, QSize(720, 450), QStringLiteral("fps=16, scale=720:450:flags=lanczos,") + palette},
        {1, QSize(333, 166), QStringLiteral("fps=1, scale=333:166:flags=lanczos,") + palette},
    };
    for (const auto& testCase : cases) {
        const QStringList arguments = GIFGenerator::arguments(movie, gif, testCase.fps, testCase.scaledSize);

        // Each path is one list element, with its quotes and spaces untouched.
        EXPECT_EQ(arguments, (QStringList{QStringLiteral("-i"), movie, QStringLiteral("-vf"), testCase.filter,
                                          QStringLiteral("-y"), gif}));
        // The text form puts single quotes around the values but not around the options, and
        // leaves quotes inside a path as they stand.
        EXPECT_EQ(GIFGenerator::commandText(arguments), QStringLiteral("-i '") + movie + QStringLiteral("' -vf '")
                                                             + testCase.filter + QStringLiteral("' -y '") + gif
                                                             + QLatin1Char('\''));
    }
}

TEST(GIFGenerator, DownscaleDividesTheShownSizeRoundingDown)
{
    const struct {
        QSize shown;
        int scale;
        QSize scaled;
    } cases[] = {
        {QSize(1440, 900), 2, QSize(720, 450)},
        {QSize(1001, 500), 3, QSize(333, 166)},
        {QSize(1080, 1920), 10, QSize(108, 192)},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(GIFGenerator::scaledSize(testCase.shown, testCase.scale), testCase.scaled) << testCase.scale;
}

TEST(GIFGenerator, TimeIsReadFromProgressLinesOnly)
{
    const struct {
        const char* message;
        std::optional<double> seconds;
    } cases[] = {
        {"frame=   12 fps=0.0 q=-0.0 size=N/A time=00:01:02.50 bitrate=N/A speed=1x", 62.5},
        {"frame=0 time=00:00:00.00", 0.0},
        {"frame=0 time=10:00:00.00 speed=1x", 36000.0},
        {"frame=1  time=00:00:03.25  x", 3.25},
        {"size=N/A time=00:01:02.50 bitrate=N/A", std::nullopt},
        {" frame=1 time=00:01:02.50", std::nullopt},
        {"frame=1 time=N/A bitrate=N/A", std::nullopt},
        {"frame=1 time=01:02.50", std::nullopt},
        {"frame=1 time=00:00:01:02.50", std::nullopt},
        {"frame=1 time=00:-:02.50", std::nullopt},
        {"frame=1 fps=30", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(GIFGenerator::time(QString::fromLatin1(testCase.message)), testCase.seconds) << testCase.message;
}

TEST(GIFGeneratorError, OnlyFFmpegFailuresDescribeThemselves)
{
    EXPECT_EQ(GIFGeneratorError::ffmpegError(QStringLiteral("x")).localizedDescription(),
              QStringLiteral("GIF Generator Error\nx"));
    // Without a message the heading and its line break remain, which is why other tests compare
    // the length against exactly this text.
    EXPECT_EQ(GIFGeneratorError::ffmpegError(std::nullopt).localizedDescription(),
              QStringLiteral("GIF Generator Error\n"));
    QStringList generic;
    for (const GIFGeneratorError& error :
         {GIFGeneratorError::videoFileIsAbsent(), GIFGeneratorError::cantLoadVideoFileTracks(),
          GIFGeneratorError::undefinedResult(), GIFGeneratorError::cancelled()}) {
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_FALSE(error.localizedDescription().startsWith(QLatin1String("GIF Generator Error")));
        generic << error.localizedDescription();
    }
    // Four texts left after removing duplicates means that no two of these errors read the same.
    generic.removeDuplicates();
    EXPECT_EQ(generic.size(), 4);
}

TEST(GIFTasksProgress, CombinedProgressIsTheMeanOfTheConversions)
{
    GIFTasksProgress tasks;
    // add() and remove() return how many tasks there are afterwards.
    EXPECT_EQ(tasks.add(QStringLiteral("A")), 1);
    EXPECT_EQ(tasks.update(QStringLiteral("A"), 30, 60), 0.5);
    EXPECT_EQ(tasks.add(QStringLiteral("B")), 2);
    // A stands at 45 / 60 = 0.75 and B, not yet updated, counts as 0, so the mean is 0.375.
    EXPECT_EQ(tasks.update(QStringLiteral("A"), 45, 60), 0.375);
    EXPECT_EQ(tasks.remove(QStringLiteral("A")), 1);
    // A late update for a removed task gives no value and doesn't bring the task back.
    EXPECT_EQ(tasks.update(QStringLiteral("A"), 50, 60), std::nullopt);
    // Only B is left, so the mean is its own 6 / 60.
    EXPECT_EQ(tasks.update(QStringLiteral("B"), 6, 60), 0.1);
    EXPECT_EQ(tasks.remove(QStringLiteral("B")), 0);
    // Removing a task twice does no harm; the count stays at 0.
    EXPECT_EQ(tasks.remove(QStringLiteral("B")), 0);
}

TEST(GIFTasksProgress, StaysBetweenNoneAndAllWhateverTheMovieTells)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double time;
        double duration;
        double combined;
    } cases[] = {
        {90, 60, 1.0}, {-3, 60, 0.0}, {infinity, 60, 1.0}, {10, 0, 0.25},
        {10, -5, 0.25}, {10, nan, 0.25}, {10, infinity, 0.25}, {nan, 60, 0.25},
    };
    for (const auto& testCase : cases) {
        GIFTasksProgress tasks;
        tasks.add(QStringLiteral("A"));
        // Sets a known progress of 15 / 60 = 0.25, so that an ignored update can be told from one
        // that resets to 0.
        tasks.update(QStringLiteral("A"), 15, 60);
        const std::optional<double> combined = tasks.update(QStringLiteral("A"), testCase.time, testCase.duration);

        ASSERT_TRUE(combined.has_value());
        EXPECT_TRUE(std::isfinite(*combined));
        EXPECT_EQ(*combined, testCase.combined) << testCase.time << " of " << testCase.duration;
    }
}

} // namespace
