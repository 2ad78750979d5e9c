/*
 * Checks a process-wide store that draws an icon on the first request for a rendering and hands
 * the same icon out afterwards, until it is released. A counting renderer passed with each request
 * shows when the store really drew, and cache keys tell whether two icons are one and the same.
 * The store outlives a test, so the fixture numbers its picture names to start from renderings not
 * yet kept.
 */
#include "OrvelUI/images/SharedIcons.h"

#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Counts its renderings; each one is a new icon of its own.
struct CountingRenderer {
    int renderings = 0;

    QIcon operator()()
    {
        ++renderings;
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }
};

// The icons are kept for the process: each test names pictures of its own,
// which no earlier test of the process can have had rendered.
class SharedIconsTest : public ::testing::Test {
protected:
    QString picture(const char* name) const
    {
        return QStringLiteral(":/test/%1-%2.svg").arg(QLatin1String(name)).arg(m_run);
    }

    // Must stay declared before plainShutter, whose initializer calls picture() and so reads this
    // number; members are initialized in declaration order. In the first test the name becomes
    // ":/test/shutter-1.svg".
    const int m_run = ++s_runs;
    const IconRendering plainShutter{picture("shutter"), QSize(24, 24), 2.0, QColor()};

private:
    static inline int s_runs = 0;
};

TEST_F(SharedIconsTest, ARenderingIsMadeOnceAndHandedOutAsTheSameIcon)
{
    CountingRenderer renderer;
    // Refers to the renderer instead of copying it, so that copies of the lambda still count in
    // the one object.
    const auto render = [&] { return renderer(); };
    const QIcon first = SharedIcons::icon(plainShutter, render);
    const QIcon again = SharedIcons::icon(plainShutter, render);
    EXPECT_EQ(renderer.renderings, 1);
    EXPECT_FALSE(first.isNull());
    // Copies of a QIcon share its cache key while a newly built one gets another, so equal keys
    // mean the kept icon came back.
    EXPECT_EQ(again.cacheKey(), first.cacheKey());
}

TEST_F(SharedIconsTest, AfterTheReleaseEachRenderingIsMadeAgainOnceAndIconsHandedOutStay)
{
    CountingRenderer renderer;
    const auto render = [&] { return renderer(); };
    const IconRendering tintedShutter{plainShutter.picture, plainShutter.size, 2.0, QColor(Qt::white)};
    const QIcon plainBefore = SharedIcons::icon(plainShutter, render);
    const QIcon tintedBefore = SharedIcons::icon(tintedShutter, render);

    SharedIcons::releaseAll();

    EXPECT_FALSE(plainBefore.pixmap(plainShutter.size).isNull()) << "a window still open keeps drawing it";
    const QIcon plainAfter = SharedIcons::icon(plainShutter, render);
    // Two renderings came before the release and this is the third. The tinted one is drawn again
    // only when it is next asked for, which makes four.
    EXPECT_EQ(renderer.renderings, 3);
    EXPECT_NE(plainAfter.cacheKey(), plainBefore.cacheKey());
    EXPECT_EQ(SharedIcons::icon(plainShutter, render).cacheKey(), plainAfter.cacheKey()) << "kept again";
    EXPECT_NE(SharedIcons::icon(tintedShutter, render).cacheKey(), tintedBefore.cacheKey());
    EXPECT_EQ(renderer.renderings, 4);
}

struct OtherRenderingCase {
    const char* difference;
    IconRendering rendering;
};

TEST_F(SharedIconsTest, AnyDifferenceInPictureSizeDensityOrTintIsRenderedOnItsOwn)
{
    CountingRenderer renderer;
    const auto render = [&] { return renderer(); };
    const qint64 plainKey = SharedIcons::icon(plainShutter, render).cacheKey();
    const int renderingsBefore = renderer.renderings;

    // Each row departs from plainShutter in one respect. The last matters because an invalid
    // QColor() has the same RGBA value as black, so a key built from that value alone would mix up
    // "no tint" and "black".
    const OtherRenderingCase cases[] = {
        {"picture", {picture("pause"), QSize(24, 24), 2.0, QColor()}},
        {"size", {plainShutter.picture, QSize(20, 20), 2.0, QColor()}},
        {"density", {plainShutter.picture, QSize(24, 24), 1.0, QColor()}},
        {"tint", {plainShutter.picture, QSize(24, 24), 2.0, QColor(Qt::white)}},
        {"tint's alpha", {plainShutter.picture, QSize(24, 24), 2.0, QColor(255, 255, 255, 128)}},
        {"black tint against none", {plainShutter.picture, QSize(24, 24), 2.0, QColor(Qt::black)}},
    };
    QSet<qint64> keys{plainKey};
    for (const OtherRenderingCase& each : cases) {
        SCOPED_TRACE(each.difference);
        const int renderingsBeforeThis = renderer.renderings;
        const qint64 key = SharedIcons::icon(each.rendering, render).cacheKey();
        EXPECT_EQ(renderer.renderings, renderingsBeforeThis + 1);
        EXPECT_FALSE(keys.contains(key));
        keys.insert(key);
        EXPECT_EQ(SharedIcons::icon(each.rendering, render).cacheKey(), key) << "kept as well";
    }
    EXPECT_EQ(SharedIcons::icon(plainShutter, render).cacheKey(), plainKey);
    // Six cases give six more renderings, so none of the repeated requests drew anything.
    EXPECT_EQ(renderer.renderings, renderingsBefore + int(std::size(cases)));
}

} // namespace
