/*
 * Checks how repeated log lines are thinned out and where log lines go. The first tests drive
 * RepeatedLines directly with a clock they move by hand, so no test sleeps. The later ones go
 * through LibraryLog, whose destinations stand for as long as their objects live, and record what
 * arrives in string lists.
 */
#include "Platform/logging/LibraryLog.h"
#include "Platform/logging/RepeatedLines.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class RepeatedLinesTest : public ::testing::Test {
protected:
    // What the lines come out as, "-" for a line left out.
    QStringList pass(const QString& key, const QStringList& lines)
    {
        QStringList written;
        for (const QString& line : lines)
            written << m_repeats.pass(key, line).value_or(QStringLiteral("-"));
        return written;
    }

    // Moved only by the tests; within one test it never goes back.
    std::chrono::steady_clock::time_point m_now;
    // Two lines of a message pass in each while of 10 seconds. The clock is read through this
    // object, so a test's change to m_now counts from the next line on.
    RepeatedLines m_repeats{2, 10s, [this] { return m_now; }};
};

TEST_F(RepeatedLinesTest, PastAFewLinesOfAMessageTheRestAreCountedAndToldWhenTheWhileHasPassed)
{
    EXPECT_EQ(pass(QStringLiteral("error at %d"), {QStringLiteral("error at 1"), QStringLiteral("error at 2"),
                                                   QStringLiteral("error at 3"), QStringLiteral("error at 4")}),
              QStringList({QStringLiteral("error at 1"), QStringLiteral("error at 2"), QStringLiteral("-"),
                           QStringLiteral("-")}));

    m_now += 9s;
    EXPECT_EQ(pass(QStringLiteral("error at %d"), {QStringLiteral("error at 5")}), QStringList{QStringLiteral("-")});

    m_now += 1s;
    EXPECT_EQ(pass(QStringLiteral("error at %d"), {QStringLiteral("error at 6"), QStringLiteral("error at 7"),
                                                   QStringLiteral("error at 8")}),
              QStringList({QStringLiteral("error at 6 (3 more like it left out)"), QStringLiteral("error at 7"),
                           QStringLiteral("-")}));
}

TEST_F(RepeatedLinesTest, EachMessageIsCountedApartAndAQuietOneStartsAfresh)
{
    // The third loud line goes over the limit under its own key, which must not use up what
    // "other" is allowed.
    pass(QStringLiteral("loud %d"), {QStringLiteral("loud 1"), QStringLiteral("loud 2"), QStringLiteral("loud 3")});
    EXPECT_EQ(pass(QStringLiteral("other"), {QStringLiteral("other"), QStringLiteral("other")}),
              QStringList({QStringLiteral("other"), QStringLiteral("other")}));

    m_now += 10s;
    EXPECT_EQ(pass(QStringLiteral("other"), {QStringLiteral("other"), QStringLiteral("other")}),
              QStringList({QStringLiteral("other"), QStringLiteral("other")}))
        << "nothing was left out of it";
}

// A module's literal key points into the module's file, which is unmapped once
// the module goes unused: the message stays known, and its later lines
// counted, whatever became of the text the first key pointed to.
TEST_F(RepeatedLinesTest, AMessageIsToldByItsOwnCopyOfTheKeyNotByTheCallersText)
{
    const QString line = QStringLiteral("The movie left out 1 of 2 frames");
    {
        auto moduleText = std::make_unique<std::u16string>(u"movie.leftOut");
        // fromRawData copies nothing: the key reads the characters of moduleText itself.
        const QString borrowedKey = QString::fromRawData(reinterpret_cast<const QChar*>(moduleText->data()),
                                                         qsizetype(moduleText->size()));
        pass(borrowedKey, {line, line});
        // Overwritten before it is freed, so a key still pointing there would no longer match,
        // even if the freed memory stayed readable.
        moduleText->assign(moduleText->size(), u'x');
        moduleText.reset(); // any read of it now is a use after free
    }
    // The clock has not moved, so this is line three of the same while. Were the message
    // forgotten, it would count as the first and be written.
    EXPECT_EQ(pass(QStringLiteral("movie.leftOut"), {line}), QStringList{QStringLiteral("-")})
        << "the third line of the same message within the while is left out";
}

TEST(LibraryLog, TheNewestDestinationStandingGetsTheLines)
{
    // Declared before the destinations, which write into them by reference and so must end first.
    QStringList first;
    QStringList second;
    const auto recordInto = [](QStringList& lines) {
        return [&lines](LibraryLog::Level level, const QString& line) {
            lines << QStringLiteral("%1 %2").arg(int(level)).arg(line);
        };
    };
    LibraryLog::Destination older(recordInto(first));
    {
        LibraryLog::Destination newer(recordInto(second));
        // Both destinations stand here, and only the newer gets the line; once its block ends, the
        // older gets the next.
        LibraryLog::write(LibraryLog::Level::warning, QStringLiteral("to the newer"), QStringLiteral("to the newer"));
    }
    LibraryLog::write(LibraryLog::Level::error, QStringLiteral("to the older"), QStringLiteral("to the older"));

    EXPECT_EQ(first, QStringList{QStringLiteral("0 to the older")});
    EXPECT_EQ(second, QStringList{QStringLiteral("1 to the newer")});
}

TEST(LibraryLog, TheProgramsOwnLinesAreWrittenWholeWhereALibrarysRepeatsAreLeftOut)
{
    QStringList written;
    LibraryLog::Destination log([&written](LibraryLog::Level, const QString& line) { written << line; });
    const QString line = QStringLiteral("Tasks count = 0");
    // Twice the limit, so thinning would show in the number of lines written.
    const int many = 2 * RepeatedLines::defaultLinesPerWhile;
    for (int time = 0; time < many; ++time)
        LibraryLog::writeOwnLineToLog(LibraryLog::Level::debug, line);
    EXPECT_EQ(written.size(), many);

    written.clear();
    // A message of its own each run: the log remembers its messages for the process.
    static int runs = 0;
    const QString message = QStringLiteral("a library's, run %1").arg(++runs);
    for (int time = 0; time < many; ++time)
        LibraryLog::write(LibraryLog::Level::warning, message, message);
    EXPECT_EQ(written.size(), RepeatedLines::defaultLinesPerWhile);
}

} // namespace
