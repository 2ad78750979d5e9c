/*
 * Checks the recolouring of images, pixmaps, icons and progress bars by reading back pixels and
 * comparing icon identity. Source pictures are drawn in memory with known alpha, tinted, and then
 * sampled where the result is certain: inside the shape for the colour, outside it for
 * transparency. Several tests also look at the source again, because tinting must return a new
 * picture and leave its input alone. The progress bar tests differ in that the tint changes the
 * widget itself, so they follow a sequence of tinting, tinting again and removing.
 */
#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/ProgressTint.h"

#include "TestWidgets.h"

#include <QIconEngine>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::discPixmap;
using orvel::testing::filledImage;

namespace {

// An image whose columns have alphas 255, 128, 0, in any colour but red.
QImage stripedAlphaImage()
{
    // ARGB32 stores colour separately from alpha, so the green stays in the pixel data even in the
    // column with alpha 0. Two rows let the test sample a row other than the first.
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        image.setPixelColor(0, y, QColor(0, 200, 40, 255));
        image.setPixelColor(1, y, QColor(0, 200, 40, 128));
        image.setPixelColor(2, y, QColor(0, 200, 40, 0));
    }
    return image;
}

// An icon engine that only paints, with no stored pixmaps: it stands in for a
// scalable (SVG or theme) icon.
class PaintedEngine : public QIconEngine
{
public:
    // Keeps its own copy of the image. QImage shares its data implicitly, so taking it by value
    // and moving it in is cheap.
    explicit PaintedEngine(QImage image) : m_image(std::move(image)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawImage(rect, m_image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents. Without this fill, the transparent parts of the
        // image would show whatever was in memory.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }
    // QIcon clones its engine when a shared icon is about to be changed; the caller owns the copy
    // returned.
    QIconEngine* clone() const override { return new PaintedEngine(m_image); }

private:
    QImage m_image;
};

} // namespace

TEST(ImageTint, PaintsTheColourWhereTheImageIsOpaqueAndKeepsItsAlpha)
{
    const QImage source = stripedAlphaImage();
    const QImage tinted = tint(source, Qt::red);

    struct Expectation { int x; int alpha; };
    for (const Expectation& expected : {Expectation{0, 255}, Expectation{1, 128}, Expectation{2, 0}}) {
        SCOPED_TRACE(expected.x);
        const QColor pixel = tinted.pixelColor(expected.x, 1);
        EXPECT_NEAR(pixel.alpha(), expected.alpha, 1);
        // With alpha 0 no colour is visible and premultiplied formats cannot even store one, so
        // the channels are compared only for the other two columns.
        if (expected.alpha > 0) {
            EXPECT_EQ(pixel.red(), 255);
            EXPECT_EQ(pixel.green(), 0);
            EXPECT_EQ(pixel.blue(), 0);
        }
    }
    EXPECT_EQ(source, stripedAlphaImage()) << "the source image must stay as it was";
}

// Tints red and then blue, and expects the same picture as blue alone. This holds only if the
// colour is replaced while alpha is kept; any blending would leave some red, and losing alpha
// would change the outline.
TEST(ImageTint, TintingAgainReplacesTheColourInsteadOfMixingIt)
{
    const QPixmap source = discPixmap(32, Qt::black);
    const QImage once = tint(source, Qt::blue).toImage();
    const QImage twice = tint(tint(source, Qt::red), Qt::blue).toImage();
    EXPECT_EQ(twice, once);
}

TEST(ImageTint, MaskIconsComeBackUnchanged)
{
    QIcon mask(discPixmap(16, Qt::black));
    mask.setIsMask(true);

    for (const QIcon& result : {tint(mask, Qt::red), menuImage(mask, Qt::red)}) {
        // Equal cache keys mean that the very same icon came back, not a copy that merely looks
        // alike. Mask icons take their colour from the place that draws them, so both functions
        // must pass them through.
        EXPECT_EQ(result.cacheKey(), mask.cacheKey());
        EXPECT_TRUE(result.isMask());
        EXPECT_EQ(result.pixmap(16).toImage(), mask.pixmap(16).toImage());
    }
}

// An icon may hold several bitmaps, and each size must be tinted. For sides 16 and 32 the centre
// must be red and the corner, which the disc does not reach, must stay transparent.
TEST(ImageTint, OtherIconsBecomeNewTintedIconsAtEverySize)
{
    QIcon icon;
    icon.addPixmap(discPixmap(16, Qt::black));
    icon.addPixmap(discPixmap(32, Qt::black));

    const QIcon tinted = tint(icon, Qt::red);

    EXPECT_NE(tinted.cacheKey(), icon.cacheKey());
    EXPECT_FALSE(tinted.isMask());
    EXPECT_EQ(tinted.availableSizes(), icon.availableSizes());
    for (const int side : {16, 32}) {
        SCOPED_TRACE(side);
        const QImage image = tinted.pixmap(side).toImage();
        EXPECT_EQ(image.pixelColor(side / 2, side / 2), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::black)) << "the source icon must stay as it was";
}

TEST(ImageTint, ScalableIconsWithoutPixmapsAreTintedToo)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The temporary painter ends with this statement, so drawing is finished before the image is
    // copied into the engine. The square covers 16 to 47 on both axes: (32, 32) is inside it and
    // (4, 4) outside.
    QPainter(&image).fillRect(16, 16, 32, 32, Qt::black);
    const QIcon scalable(new PaintedEngine(image));
    // Confirms the premise. The engine reports no sizes, so code that merely looped over
    // availableSizes() would produce an empty icon.
    ASSERT_TRUE(scalable.availableSizes().isEmpty());

    // Asking for 64, the image's own side, draws it without scaling and keeps the sampled points
    // where they were painted.
    const QImage tinted = tint(scalable, Qt::red).pixmap(64).toImage();
    EXPECT_EQ(tinted.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(4, 4).alpha(), 0);
}

TEST(ImageTint, MenuImagesAreTintedMasks)
{
    const QIcon image = menuImage(QIcon(discPixmap(16, Qt::black)), Qt::green);
    EXPECT_TRUE(image.isMask());
    EXPECT_EQ(image.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST(ImageTint, PixelsSizeIsTheLargestBitmapOrNone)
{
    QIcon icon;
    icon.addPixmap(discPixmap(16, Qt::black));
    icon.addPixmap(QPixmap::fromImage(filledImage(QSize(48, 24), Qt::black)));
    // The icon holds 16 × 16 and 48 × 24, and the larger must be chosen whole. An icon without
    // bitmaps gives nullopt instead of an empty size.
    EXPECT_EQ(pixelsSize(icon), QSize(48, 24));
    EXPECT_EQ(pixelsSize(QIcon()), std::nullopt);
}

// Keeps the bar completely full and without text, so that its middle pixel lies on the progress
// colour and not on the groove or on a letter.
class ProgressTintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bar.setRange(0, 100);
        m_bar.setValue(100);
        m_bar.setTextVisible(false);
        m_bar.resize(200, 24);
    }

    QColor middle() { return orvel::testing::pixelOf(m_bar, QPoint(100, 12)); }

    QProgressBar m_bar;
};

TEST_F(ProgressTintTest, PaintsTheProgressInTheTintAndReplacesAnEarlierTint)
{
    setTintColor(m_bar, QColor(220, 0, 0));
    QColor pixel = middle();
    // Ranges are used instead of exact colours because the widget style may shade the bar. The
    // limits still tell red from green, so the second half also fails if the first tint remains.
    EXPECT_GT(pixel.red(), 150);
    EXPECT_LT(pixel.green(), 60);

    setTintColor(m_bar, QColor(0, 180, 0));
    pixel = middle();
    EXPECT_GT(pixel.green(), 120);
    EXPECT_LT(pixel.red(), 60);
}

TEST_F(ProgressTintTest, AnInvalidColourRemovesTheTint)
{
    const QColor untinted = middle();
    setTintColor(m_bar, QColor(220, 0, 0));
    // Proves that the tint is visible at this pixel; otherwise finding the untinted colour
    // afterwards would mean nothing.
    ASSERT_NE(middle(), untinted);

    setTintColor(m_bar, QColor());
    EXPECT_EQ(middle(), untinted);
    // Qt sets this attribute while a widget has a palette of its own. Restoring the colours alone
    // would leave it set and cut the bar off from later palette changes of its parent.
    EXPECT_FALSE(m_bar.testAttribute(Qt::WA_SetPalette)) << "the bar inherits its palette again";
}

TEST_F(ProgressTintTest, RemovingTheTintKeepsThePaletteTheBarHadBefore)
{
    QPalette own = m_bar.palette();
    own.setColor(QPalette::Base, Qt::yellow);
    m_bar.setPalette(own);

    setTintColor(m_bar, QColor(220, 0, 0));
    // The second tint matters: if it saved the palette current at that moment, removing the tint
    // would bring back the first tint instead of the palette set above.
    setTintColor(m_bar, QColor(0, 0, 220));
    setTintColor(m_bar, QColor());

    EXPECT_EQ(m_bar.palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(m_bar.palette().color(QPalette::Highlight), own.color(QPalette::Highlight));
}
