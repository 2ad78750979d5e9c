#include "app/shell/RenderedIcon.h"

#include <QImage>
#include <QImageReader>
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

// The pixels the build stored are the picture itself: every size the tray may
// ask for, each as the SVG draws it, row by row in the screen's own layout.
TEST(TrayIcon, HoldsTheTraysSizesEachAsTheSvgDrawsIt)
{
    const QIcon icon = renderedTrayIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides.append(size.width());
    std::sort(sides.begin(), sides.end());
    ASSERT_EQ(sides, QList<int>({16, 22, 24, 32, 44, 48, 64}));

    for (const int side : sides) {
        SCOPED_TRACE(side);
        QImageReader svg(QStringLiteral(ORVEL_TRAY_ICON_SVG), "svg");
        svg.setScaledSize(QSize(side, side));
        const QImage drawn = svg.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(drawn.isNull()) << qPrintable(svg.errorString());
        const QImage shown = icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, drawn);
    }
}

} // namespace
} // namespace orvel
