/*
 * Checks the two ways a description reaches the caller: a GIF gets its text as the return value,
 * while a movie's length comes later through the completion. The recorder collects those later
 * reports with their file, and the tests run the event loop until one arrives or a short wait has
 * passed. An unreadable movie and a destroyed formatter must both stay silent.
 */
#include "app/menubar/MenuBarItemTypeFormatter.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

class MenuBarItemTypeFormatterTest : public tests::MenuBarTestEnvironment {
protected:
    // The texts the formatter reports later, by file.
    MenuBarItemTypeFormatter::Completion recorder()
    {
        // Appends to the fixture, so reports from several formatters end up in one list in the
        // order they arrive.
        return [this](const QUrl& url, const QString& text) { m_later.append({url, text}); };
    }

    QList<std::pair<QUrl, QString>> m_later;
};

TEST_F(MenuBarItemTypeFormatterTest, GIFsAreNamedAtOnceAndOtherStillFilesHaveNoBadge)
{
    MenuBarItemTypeFormatter formatter;
    EXPECT_EQ(formatter.itemDescriptionText(makeCapture(QStringLiteral("Loop.GIF")), recorder()), QStringLiteral("GIF"));
    for (const char* name : {"Shot.png", "Clip.mov", "Notes.pdf"})
        EXPECT_EQ(formatter.itemDescriptionText(makeCapture(QLatin1String(name)), recorder()), std::nullopt) << name;
    // A report would come through the event loop, so it gets 50 ms to show up before the list is
    // checked.
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_later.isEmpty());
}

TEST_F(MenuBarItemTypeFormatterTest, ARecordingsLengthArrivesLater)
{
    const QUrl movie = makeCapture(QStringLiteral("Cast.mp4"));
    // Replaces the placeholder bytes makeCapture wrote with a real five-second movie, hence the
    // expected 00:05.
    testing::makeTestPatternMovie(movie.toLocalFile(), 5);
    MenuBarItemTypeFormatter formatter;
    EXPECT_EQ(formatter.itemDescriptionText(movie, recorder()), std::nullopt);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !m_later.isEmpty(); }));
    EXPECT_EQ(m_later, (QList<std::pair<QUrl, QString>>{{movie, QStringLiteral("00:05")}}));
}

TEST_F(MenuBarItemTypeFormatterTest, UnreadableMoviesAndGoneFormattersReportNothing)
{
    // Keeps the placeholder bytes, so it has a movie's name but no readable movie in it.
    const QUrl broken = makeCapture(QStringLiteral("Broken.mp4"));
    const QUrl movie = makeCapture(QStringLiteral("Cast.mp4"));
    testing::makeTestPatternMovie(movie.toLocalFile(), 2);
    MenuBarItemTypeFormatter formatter;
    formatter.itemDescriptionText(broken, recorder());
    {
        MenuBarItemTypeFormatter shortLived;
        shortLived.itemDescriptionText(movie, recorder());
    }
    // A third read shows when the two before it are done.
    formatter.itemDescriptionText(movie, recorder());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !m_later.isEmpty(); }));
    // Leaves time for a second report. The short-lived formatter read the same movie, so a late
    // report from it would show as a duplicate entry.
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(m_later, (QList<std::pair<QUrl, QString>>{{movie, QStringLiteral("00:02")}}));
}

} // namespace
} // namespace orvel
