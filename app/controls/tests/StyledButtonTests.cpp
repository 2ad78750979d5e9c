/*
 * Checks a button's press handling, its colours and shadow in the active and normal looks, and the
 * placing of its title and image. Pressing flips the state and releasing inside flips it back
 * before the click is reported, so a handler sees the state the button had before the press.
 * Leaving or disabling the button during a press ends it without a click. The fixture reads the
 * look from window pixels and waits for it where it may change gradually. The geometry tests at
 * the end use buttons that are not shown.
 */
#include "app/controls/StyledButton.h"

#include "ControlTestSupport.h"

#include "Platform/testing/EventLoop.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;
using orvel::testing::PressRecorder;
using orvel::testing::isNear;
using orvel::testing::processEventsUntil;

namespace {

const QColor normalBackground(200, 40, 40);
const QColor activeBackground(30, 60, 220);
const QColor windowColor(236, 236, 236);

// A red button that turns blue while active, in a shown window whose
// background records the clicks that pass through the button.
class StyledButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, windowColor);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        // Created before the button and so stacked below it. A press is recorded here when the
        // button lets it through.
        beneath = new PressRecorder(&window);
        beneath->setGeometry(0, 0, 400, 300);
        button = new StyledButton(&window);
        button->setTitle(QStringLiteral("Capture"));
        button->setBackgroundColor(normalBackground);
        button->setActiveBackgroundColor(activeBackground);
        button->setGeometry(buttonFrame);
        // The state is stored inside the handler, because the order matters: it must already be
        // restored when the click arrives.
        QObject::connect(button, &StyledButton::clicked, [this] {
            ++clicks;
            stateAtClick = button->state();
        });
        window.showAndWait();
    }

    // The point (53, 53) lies near the corner, away from the title in the middle.
    QColor backgroundShown() { return window.pixel(buttonFrame.topLeft() + QPoint(3, 3)); }
    // Waits for the colour to arrive, since a change of state need not show at once. Tests that
    // require an immediate change call backgroundShown() directly.
    bool showsBackground(const QColor& color)
    {
        return processEventsUntil([&] { return isNear(backgroundShown(), color); });
    }

    const QRect buttonFrame{50, 50, 120, 40};
    // Computed from buttonFrame, so it must stay declared after it. The value is (109, 69).
    const QPoint inside = buttonFrame.center();
    const QPoint outside{300, 200};
    HostWindow window;
    PressRecorder* beneath = nullptr;
    StyledButton* button = nullptr;
    int clicks = 0;
    // Starts as mixed, which no test expects at a click, so a handler that did not run cannot pass
    // for one that saw on or off.
    StyledButton::State stateAtClick = StyledButton::State::mixed;
};

} // namespace

TEST_F(StyledButtonTest, PressAndReleaseInsideClicksOnceAfterTheStateIsBackOff)
{
    EXPECT_TRUE(showsBackground(normalBackground));
    window.press(inside);
    EXPECT_EQ(button->state(), StyledButton::State::on);
    EXPECT_TRUE(button->isMouseDown());
    EXPECT_TRUE(showsBackground(activeBackground));
    EXPECT_EQ(clicks, 0);

    window.release(inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stateAtClick, StyledButton::State::off);
    EXPECT_FALSE(button->isMouseDown());
    EXPECT_TRUE(showsBackground(normalBackground));
    // An enabled button keeps the press to itself.
    EXPECT_EQ(beneath->presses, 0);
}

TEST_F(StyledButtonTest, LeavingWhilePressedCancelsTheClickEvenWhenThePointerComesBack)
{
    struct Path {
        const char* name;
        std::vector<QPoint> movesAfterLeaving;
        QPoint releaseAt;
    };
    // Coming back with the button still held does not start the press again, so both paths end
    // with no click. The count is shared by the two rounds and has to stay at 0 throughout.
    const Path paths[] = {
        {"released outside", {}, outside},
        {"re-entered and released inside", {inside}, inside},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        window.press(inside);
        window.move(outside);
        EXPECT_EQ(button->state(), StyledButton::State::off);
        EXPECT_FALSE(button->isMouseDown());
        for (QPoint point : path.movesAfterLeaving)
            window.move(point);
        EXPECT_EQ(button->state(), StyledButton::State::off);
        window.release(path.releaseAt);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(button->state(), StyledButton::State::off);
        EXPECT_TRUE(showsBackground(normalBackground));
    }
}

TEST_F(StyledButtonTest, AButtonThatIsOnShowsTheNormalLookWhilePressedAndIsOnAgainAtTheClick)
{
    button->setState(StyledButton::State::on);
    EXPECT_TRUE(showsBackground(activeBackground));
    window.press(inside);
    // Pressing inverts the state instead of setting it to on, so this button goes on, off, on
    // where a normal one goes off, on, off.
    EXPECT_EQ(button->state(), StyledButton::State::off);
    EXPECT_TRUE(showsBackground(normalBackground));
    window.release(inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stateAtClick, StyledButton::State::on);
    EXPECT_TRUE(showsBackground(activeBackground));
}

TEST_F(StyledButtonTest, ADisabledButtonIsPaintedAtSixtyPercentAndLetsClicksThrough)
{
    button->setEnabled(false);
    EXPECT_DOUBLE_EQ(button->alphaValue(), 0.6);
    // What 60 percent of the button over the window gives. Red is 0.6 * 200 + 0.4 * 236 = 214.4,
    // rounded to 214; green and blue are both 0.6 * 40 + 0.4 * 236 = 118.4, rounded to 118.
    const QColor blended(qRound(0.6 * normalBackground.red() + 0.4 * windowColor.red()),
                         qRound(0.6 * normalBackground.green() + 0.4 * windowColor.green()),
                         qRound(0.6 * normalBackground.blue() + 0.4 * windowColor.blue()));
    EXPECT_TRUE(showsBackground(blended)) << backgroundShown();

    window.click(inside);
    EXPECT_EQ(beneath->presses, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->state(), StyledButton::State::off);

    button->setEnabled(true);
    EXPECT_DOUBLE_EQ(button->alphaValue(), 1.0);
    window.click(inside);
    EXPECT_EQ(clicks, 1);
    // Still 1 from the click made while the button was disabled: once enabled, it takes clicks for
    // itself again.
    EXPECT_EQ(beneath->presses, 1);
}

TEST_F(StyledButtonTest, DisablingTheButtonWhilePressedEndsThePressWithoutAClick)
{
    window.press(inside);
    button->setEnabled(false);
    EXPECT_FALSE(button->isMouseDown());
    EXPECT_EQ(button->state(), StyledButton::State::off);
    // The press has already ended, so this release has nothing to complete.
    window.release(inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(StyledButtonTest, AColourGeneratorStandsInForTheStoredColourOnTheWayBack)
{
    const QColor generated(20, 160, 60);
    // The lambda refers to a local variable, so it must not be called after this test; it is
    // removed again below.
    button->setColorGenerator(StyledButton::ColorKey::backgroundColor, [&] { return generated; });
    EXPECT_EQ(button->color(StyledButton::ColorKey::backgroundColor), generated);
    EXPECT_EQ(button->color(StyledButton::ColorKey::activeBackgroundColor), activeBackground);

    // The press takes the button to the active look, and the release asks for the normal
    // background again, which now comes from the generator.
    window.click(inside);
    EXPECT_TRUE(showsBackground(generated));

    // An empty function removes the generator. The stored colour was kept all along and takes over
    // again.
    button->setColorGenerator(StyledButton::ColorKey::backgroundColor, {});
    EXPECT_FALSE(button->colorGenerator(StyledButton::ColorKey::backgroundColor));
    EXPECT_EQ(button->color(StyledButton::ColorKey::backgroundColor), normalBackground);
}

TEST_F(StyledButtonTest, AChangedStyleValueShowsAtOnceInTheLookOfTheCurrentState)
{
    button->setState(StyledButton::State::on);
    ASSERT_TRUE(showsBackground(activeBackground));

    button->setBackgroundColor(QColor(250, 200, 0));
    // The button is on, so a new normal colour must not be visible yet. It appears further down,
    // when the state goes back to off.
    EXPECT_TRUE(isNear(backgroundShown(), activeBackground)) << backgroundShown();
    const QColor newActive(120, 0, 160);
    button->setActiveBackgroundColor(newActive);
    // Read without waiting: a new value for the look on show is applied at once and not faded in.
    EXPECT_TRUE(isNear(backgroundShown(), newActive)) << backgroundShown();

    button->setState(StyledButton::State::off);
    EXPECT_TRUE(showsBackground(QColor(250, 200, 0)));
}

TEST_F(StyledButtonTest, TheActiveShadowFallsBackOnTheNormalShadowValues)
{
    button->setShadowColor(QColor(0, 0, 0));
    button->setShadowOpacity(0.5);
    button->setShadowRadius(4);
    // This pointer is used through the presses below, so the button has to go on using the same
    // effect object.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // The blur radius is twice the shadow radius: 4 gives 8, and the active radius of 10 gives 20.
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 8);
    // An opacity of 0.5 is 127.5 on the scale of 255, so either rounding is accepted.
    EXPECT_NEAR(shadow->color().alpha(), 128, 1);

    // No active shadow colour, radius or opacity: pressing keeps the normal shadow.
    window.press(inside);
    // Just a wait for the active look, so that the shadow is read after the change; the result is
    // not checked.
    processEventsUntil([&] { return isNear(backgroundShown(), activeBackground); });
    EXPECT_TRUE(isNear(shadow->color(), QColor(0, 0, 0, 128), 1)) << shadow->color();
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 8);
    window.release(inside);

    button->setActiveShadowColor(QColor(255, 0, 0));
    button->setActiveShadowRadius(10);
    button->setActiveShadowOpacity(1.0);
    window.press(inside);
    EXPECT_TRUE(processEventsUntil([&] { return shadow->color() == QColor(255, 0, 0); }));
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 20);
    window.release(inside);
    EXPECT_TRUE(processEventsUntil([&] { return isNear(shadow->color(), QColor(0, 0, 0, 128), 1); }));

    button->setShadowOpacity(0);
    // Without opacity the effect is taken off the button. Qt deletes it then, so shadow must not
    // be used from here on.
    EXPECT_EQ(button->graphicsEffect(), nullptr);
}

TEST(StyledButton, ItsNaturalSizeIsTheTitlePlusTenByTwo)
{
    StyledButton button;
    QFont font = button.font();
    for (const char* title : {"Sign in", "Start recording", "W"}) {
        for (int pixelSize : {11, 15}) {
            font.setPixelSize(pixelSize);
            button.setFont(font);
            button.setTitle(QString::fromUtf8(title));
            // Text size depends on the fonts of the machine, so the expected value is measured
            // here with the same font and not written as a number.
            const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, button.title());
            EXPECT_EQ(button.sizeHint(), QSize(static_cast<int>(std::ceil(text.width() + 10)),
                                               static_cast<int>(std::ceil(text.height() + 2))))
                << title << " " << pixelSize;
        }
    }
}

TEST(StyledButton, TheTitleSitsBelowTheCentreAndTheImageEightPointsLeftOfIt)
{
    StyledButton button;
    QFont font = button.font();
    font.setPixelSize(13);
    button.setFont(font);
    button.setTitle(QStringLiteral("Next"));
    // The odd height can bring half units into play. For a text 16 high the centred top is 12.5;
    // moved down by 2 it is 14.5 and rounds to 15, and the rectangle is 16 - 4 = 12 high.
    button.resize(200, 41);
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, button.title());
    const qreal centredX = (200 - text.width()) / 2;
    const qreal centredY = (41 - text.height()) / 2;

    EXPECT_EQ(button.titleRect(), QRectF(std::round(centredX), std::round(centredY + 2), text.width(), text.height() - 4));
    EXPECT_TRUE(button.imageRect().isNull());

    // At 0 the downward shift is gone and the top is the rounded centred position, 13 in the same
    // example.
    button.setDefaultTitleYPosition(0);
    EXPECT_EQ(button.titleRect().top(), std::round(centredY));

    QPixmap image(16, 12);
    image.fill(Qt::black);
    button.setImage(image);
    const QRectF title = button.titleRect();
    // The title moves right by 16 to make room. For a text 30 wide it goes from 85 to 101, and the
    // image covers 77 to 93, which leaves the gap of 8.
    EXPECT_EQ(title.left(), std::round(centredX + 16));
    // Centred on the title's own middle and not on the button's: 6 is half the image height.
    EXPECT_EQ(button.imageRect(), QRectF(title.left() - 8 - 16, title.center().y() - 6, 16, 12));
}

TEST(StyledButton, ARoundButtonIsACircleAroundTheCentre)
{
    // The button comes back as a plain pointer without a parent, so the test takes ownership.
    std::unique_ptr<StyledButton> button(StyledButton::roundButton(QStringLiteral("Go"), 30, QPointF(100, 80)));
    // A radius of 30 around (100, 80) gives the corner (70, 50) and sides of 60. The corner radius
    // equals half a side, which makes the square a circle.
    EXPECT_EQ(button->geometry(), QRect(70, 50, 60, 60));
    EXPECT_DOUBLE_EQ(button->cornerRadius(), 30);
    EXPECT_EQ(button->font().pixelSize(), 20);
    EXPECT_EQ(button->title(), QStringLiteral("Go"));
}
