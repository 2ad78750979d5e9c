#include "app/shell/RenderedIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvel {
namespace {

TEST(ApplicationIcon, HoldsThePicturesOfEveryWindowSizeAndIsTheThemesOrvelIcon)
{
    const QIcon icon = applicationIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sides.append(size.width());
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, QList<int>({16, 24, 32, 48, 64, 128}));

    // Drawn, not blank: a rounded tile, see-through at its corners.
    for (const int side : sides) {
        SCOPED_TRACE(side);
        const QImage picture = icon.pixmap(side).toImage();
        ASSERT_EQ(picture.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 2)), 255);
    }

    // Uninstalled, the theme lookup of other windows finds the same pictures.
    EXPECT_FALSE(QIcon::fromTheme(QStringLiteral("orvel")).isNull());
}

} // namespace
} // namespace orvel
