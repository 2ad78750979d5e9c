/*
 * Checks that UnusedMemoryRelease runs its callback once its part has stayed unused for the keep
 * time, and that the font files drawn with are then no longer mapped. The tests report use through
 * partInUse() and partUnused(), and QTest's waits keep the event loop running meanwhile.
 */
#include "Platform/memory/UnusedMemoryRelease.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// The font files this process has mapped now.
QSet<QByteArray> mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QByteArray> fonts;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The path ends a line of the maps file, so it starts at the first slash. Without a slash,
        // mid(-1) gives the whole line, hence the check for one below.
        const QByteArray file = line.mid(line.indexOf('/'));
        if (line.contains('/') && (file.endsWith(".ttf") || file.endsWith(".otf") || file.endsWith(".pfb")))
            fonts.insert(file);
    }
    return fonts;
}

// The picture is thrown away: painting text is what makes Qt load the font and map its file.
void drawText(const QFont& font)
{
    QImage picture(200, 50, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(picture.rect(), QStringLiteral("0:42 Recording"));
}

TEST(UnusedMemoryReleaseTest, LetsGoOnlyOnceThePartStayedUnusedForTheKeepTime)
{
    int releases = 0;
    UnusedMemoryRelease release(50ms, [&] { ++releases; });

    release.partUnused();
    QTest::qWait(10);
    release.partInUse();
    // Twice the keep time, so a release that partInUse() had not called off would have run by now.
    QTest::qWait(100);
    EXPECT_EQ(releases, 0) << "used again within the keep time";

    release.partUnused();
    EXPECT_TRUE(QTest::qWaitFor([&] { return releases == 1; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(releases, 1);
}

TEST(UnusedMemoryReleaseTest, TheFontsThePartDrewWithGoAndDrawAgain)
{
    const QFont bold(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    drawText(bold);
    const QSet<QByteArray> drawnWith = mappedFontFiles();
    ASSERT_FALSE(drawnWith.isEmpty()) << "no font file mapped: is fontconfig set up?";

    bool released = false;
    UnusedMemoryRelease release(1ms, [&] { released = true; });
    release.partUnused();
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 2000));

    const QSet<QByteArray> stillMapped = mappedFontFiles();
    EXPECT_TRUE(stillMapped.isEmpty()) << "still mapped: " << QList(stillMapped.begin(), stillMapped.end()).join(' ').toStdString();
    // The same QFont object is used again, so a font held across the release must load its files
    // anew.
    drawText(bold);
    EXPECT_EQ(mappedFontFiles(), drawnWith);
}

} // namespace
} // namespace orvel
