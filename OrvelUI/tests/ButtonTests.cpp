/*
 * Checks the button factories and the tint update by the icons they leave on a button, the pixels
 * they paint and the clicks they pass on. The free tests own their buttons themselves, as the
 * factories are given no parent, and compare icon cache keys to tell an untouched image from a
 * repainted one. RoundedButtonTest instead lays one button out in a white window, so that the
 * colours inside and outside its circle can be read from a grab of that window.
 */
#include "OrvelUI/buttons/ButtonFactory.h"
#include "OrvelUI/hover/HoverButton.h"

#include "TestWidgets.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::discPixmap;
using orvel::testing::filledImage;
using orvel::testing::pixelOf;
using orvel::testing::showAndExpose;

namespace {

// The flag marks the icon as a mask while its pixels stay black, so a mask that got tinted by
// mistake would show by its colour.
QIcon maskIcon()
{
    QIcon icon(discPixmap(16, Qt::black));
    icon.setIsMask(true);
    return icon;
}

} // namespace

TEST(ButtonFactory, BuildsTheButtonTypeTheCallerAsksFor)
{
    std::unique_ptr<HoverButton> squared(defaultSquaredButton<HoverButton>(QIcon(discPixmap(16, Qt::black)), Qt::red));
    std::unique_ptr<HoverButton> typed(defaultTypedButton<HoverButton>(maskIcon()));
    std::unique_ptr<QPushButton> plain(defaultTypedButton(maskIcon()));

    EXPECT_TRUE(squared->isFlat());
    EXPECT_TRUE(typed->isFlat());
    // Equal meta-objects pin the exact class; a cast to QPushButton would also accept a
    // HoverButton.
    EXPECT_EQ(plain->metaObject(), &QPushButton::staticMetaObject);
    EXPECT_EQ(squared->iconSize(), QSize(16, 16)) << "images are shown at their own size";
}

TEST(ButtonFactory, SquaredButtonsTintTheirImageOnlyWhenAskedAndNeverAMask)
{
    const QIcon image(discPixmap(16, Qt::black));
    const QIcon mask = maskIcon();
    struct Case { const char* name; QIcon image; std::optional<QColor> tint; QColor centre; bool sameIcon; };
    // The last row asks for red on a mask and still expects black and the very same icon: the mask
    // flag wins over the tint.
    const Case cases[] = {
        {"no tint", image, std::nullopt, Qt::black, true},
        {"tinted", image, QColor(Qt::red), Qt::red, false},
        {"mask with tint", mask, QColor(Qt::red), Qt::black, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<QPushButton> button(defaultSquaredButton(test.image, test.tint));
        EXPECT_EQ(button->icon().pixmap(16).toImage().pixelColor(8, 8), test.centre);
        // Copies of a QIcon share their cache key, so equal keys mean the button holds the
        // caller's icon and not a redrawn one.
        EXPECT_EQ(button->icon().cacheKey() == test.image.cacheKey(), test.sameIcon);
        EXPECT_EQ(button->icon().isMask(), test.image.isMask());
    }
}

TEST(ButtonFactory, EveryConstructorRunsItsActionOncePerClick)
{
    using Factory = std::function<QPushButton*(ButtonAction)>;
    const QIcon image(discPixmap(24, Qt::black));
    // The wrappers give factories with different parameters and return types one signature, so one
    // loop can click them all.
    const std::pair<const char*, Factory> factories[] = {
        {"rounded", [](ButtonAction action) { return defaultRoundedButton(QStringLiteral("Open"), std::move(action)); }},
        {"squared", [&](ButtonAction action) { return defaultSquaredButton(image, Qt::red, std::move(action)); }},
        {"typed", [&](ButtonAction action) { return defaultTypedButton<HoverButton>(image, std::move(action)); }},
    };
    for (const auto& [name, factory] : factories) {
        SCOPED_TRACE(name);
        // Declared before the button, so it outlives the button whose action refers to it.
        int clicks = 0;
        std::unique_ptr<QPushButton> button(factory([&clicks] { ++clicks; }));
        button->resize(60, 30);
        showAndExpose(*button);
        // Without a position the click goes to the button's centre.
        QTest::mouseClick(button.get(), Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(ButtonFactory, UpdatingTheTintNeedsAColourAndAnImage)
{
    QPushButton withImage;
    withImage.setIcon(QIcon(discPixmap(16, Qt::black)));
    const qint64 before = withImage.icon().cacheKey();

    updateImageTintColor(withImage, std::nullopt);
    EXPECT_EQ(withImage.icon().cacheKey(), before);

    updateImageTintColor(withImage, QColor(Qt::blue));
    EXPECT_EQ(withImage.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));

    // A button without an icon must stay without one, rather than get an empty tinted picture.
    QPushButton withoutImage;
    updateImageTintColor(withoutImage, QColor(Qt::blue));
    EXPECT_TRUE(withoutImage.icon().isNull());
}

class RoundedButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window paints its own white, which gives the pixels outside the circle a known
        // colour.
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_window.setPalette(palette);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        const QIcon redSquare(QPixmap::fromImage(filledImage(QSize(64, 64), Qt::red)));
        m_button = roundedButton(redSquare, QPointF(8, 8), 40, QColor(Qt::blue));
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        layout->addWidget(m_button);
        showAndExpose(m_window);
    }

    QWidget m_window;
    ButtonWithImageInsets* m_button = nullptr;
    int m_clicks = 0;
};

TEST_F(RoundedButtonTest, IsACircleOfTheGivenSideWithTheImageScaledIntoTheInsetSquare)
{
    EXPECT_EQ(m_button->size(), QSize(40, 40));
    EXPECT_EQ(m_button->minimumSize(), m_button->maximumSize());
    EXPECT_DOUBLE_EQ(m_button->cornerRadius(), 20.0);
    // Insets of 8 on both sides leave 40 - 2 × 8 = 24 pixels, so the 64-pixel image has to shrink
    // into pixels 8 to 31.
    EXPECT_EQ(m_button->contentRect(), QRect(8, 8, 24, 24));

    struct Probe { QPoint point; QColor colour; };
    // Distances count from the centre (20, 20): (9, 9) is about 15.6 away, within the radius of
    // 20, while (1, 1) is about 26.9 away and shows the window.
    const Probe probes[] = {
        {{9, 9}, Qt::red},     // the image fills the inset square
        {{30, 30}, Qt::red},
        {{20, 5}, Qt::blue},   // the background between the edge and the inset
        {{5, 20}, Qt::blue},
        {{35, 20}, Qt::blue},
        {{1, 1}, Qt::white},   // outside the circle
    };
    const QImage windowPicture = m_window.grab().toImage();
    for (const Probe& probe : probes) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(probe.point.x()).arg(probe.point.y()).toStdString());
        EXPECT_EQ(windowPicture.pixelColor(m_button->mapTo(&m_window, probe.point)), probe.colour);
    }
}

TEST_F(RoundedButtonTest, TakesClicksOnItsWholeFrameOutsideTheInsets)
{
    // The point is 6 pixels left of the content rectangle, which starts at x = 8, but still inside
    // the circle.
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_EQ(m_clicks, 1);
}
