/*
 * Checks the values computed for what surrounds a selected annotation: place, size, id and colour
 * of its knobs, the border and two controls of a text, and the dash of a pen. A model is built in
 * place and handed to a static creator, and the returned values are compared, so nothing is
 * painted. Most knob tests run through expectKnobs, which finds a knob by its kind and checks it
 * against a row of expected numbers. Ids are the model's id with a suffix: _0 to _3 for knobs, _10
 * for the border, _20 and _30 for the controls.
 */
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/selection/KnobsFactory.h"
#include "Annotations/render/selection/PenSelectionDash.h"
#include "Annotations/render/selection/SelectionColors.h"
#include "Annotations/render/selection/TextBordersCreator.h"
#include "Annotations/render/selection/TextControlsCreator.h"
#include "Annotations/render/selection/TextKnobsCreator.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>
#include <map>

namespace orvel {
namespace {

// One row of expectations. Knobs are square, so a centre and one side describe the frame; the
// background is left out because expectKnobs wants the same orange throughout.
struct ExpectedKnob {
    KnobType kind;
    QString idSuffix;
    QPointF centre;
    qreal side;
    QColor border;
};

// Compares the knobs of a pair with the expected ones, in any order.
void expectKnobs(const KnobPair& pair, const QString& modelId, const std::vector<ExpectedKnob>& expected)
{
    const auto knobs = knobsWithTypes(pair);
    // An ASSERT returns from this helper only, so the calling test runs on after a failure here.
    // With equal counts and distinct kinds in the expected rows, finding each row below leaves no
    // knob unaccounted for.
    ASSERT_EQ(knobs.size(), expected.size());
    EXPECT_EQ(allKnobs(pair).size(), expected.size());
    for (const ExpectedKnob& wanted : expected) {
        SCOPED_TRACE(wanted.idSuffix.toStdString());
        const auto found = std::find_if(knobs.begin(), knobs.end(),
                                        [&](const auto& entry) { return entry.first == wanted.kind; });
        ASSERT_NE(found, knobs.end());
        const Knob& knob = found->second;
        EXPECT_EQ(knob.id, modelId + wanted.idSuffix);
        EXPECT_EQ(knob.frameRect.center(), wanted.centre);
        EXPECT_EQ(knob.frameRect.size(), QSizeF(wanted.side, wanted.side));
        EXPECT_EQ(knob.borderColor, wanted.border);
        EXPECT_EQ(knob.backgroundColor, SelectionColors::knobOrange());
    }
}

// Rows for the four corners, numbered from the bottom left. Y grows downwards, so bottom is the
// larger y: the box at (100, 50) sized 80 by 40 gives _0 at (100, 90) and _3 at (180, 50).
std::vector<ExpectedKnob> cornerKnobs(const QRectF& box)
{
    const QColor white = SelectionColors::knobWhite();
    return {
        {RectKnobType::bottomLeft, "_0", box.bottomLeft(), 10, white},
        {RectKnobType::bottomRight, "_1", box.bottomRight(), 10, white},
        {RectKnobType::topLeft, "_2", box.topLeft(), 10, white},
        {RectKnobType::topRight, "_3", box.topRight(), 10, white},
    };
}

TEST(KnobColorsTest, AreTheFixedKnobColours)
{
    EXPECT_EQ(SelectionColors::knobOrange(), QColor::fromRgbF(1.0F, 76.0F / 255, 0.0F));
    EXPECT_EQ(SelectionColors::knobOrange().toRgb(), QColor(255, 76, 0));
    EXPECT_EQ(SelectionColors::knobGrey().toRgb(), QColor(177, 177, 177));
    EXPECT_EQ(SelectionColors::knobWhite(), QColor(Qt::white));
}

TEST(RectKnobsTest, SitOnTheCornersOfTheBoxWhicheverCornerItWasDrawnFrom)
{
    const QRectF box(100, 50, 80, 40);
    // Both diagonals, each in both directions, span (100, 50) to (180, 90), so corners and
    // suffixes must come out the same whatever the order of the points.
    const std::vector<std::pair<AnnotationPoint, AnnotationPoint>> drags{
        {{100, 50}, {180, 90}}, {{180, 90}, {100, 50}}, {{180, 50}, {100, 90}}, {{100, 90}, {180, 50}}};
    for (const auto& [origin, to] : drags) {
        SCOPED_TRACE(::testing::PrintToString(origin) + " -> " + ::testing::PrintToString(to));
        const Rect rect{RectModelType::regular, "R", ModelColors::orange, 0, 5, origin, to};
        const std::optional<KnobPair> pair = KnobsFactory::knobs(rect);
        ASSERT_TRUE(pair.has_value());
        EXPECT_TRUE(std::holds_alternative<RectKnobPair>(*pair));
        expectKnobs(*pair, "R", cornerKnobs(box));
    }
}

TEST(RectKnobsTest, ABadgeHasTheCornerKnobsOfARectangle)
{
    const Number number{"N", ModelColors::orange, 0, {60, 70}, {20, 10}, 4};
    const std::optional<KnobPair> pair = KnobsFactory::knobs(number);
    ASSERT_TRUE(pair.has_value());
    EXPECT_TRUE(std::holds_alternative<RectKnobPair>(*pair));
    expectKnobs(*pair, "N", cornerKnobs(QRectF(20, 10, 40, 60)));
}

TEST(RectKnobsTest, AFlatRectangleHasItsKnobsInPairsOnTopOfEachOther)
{
    // Both points have y 30, so the height is zero: the two left corners meet at (10, 30) and the
    // two right ones at (90, 30). The ids must still differ.
    const Rect rect{RectModelType::highlight, "R", ModelColors::orange, 0, 5, {10, 30}, {90, 30}};
    const std::vector<Knob> knobs = allKnobs(*KnobsFactory::knobs(rect));
    ASSERT_EQ(knobs.size(), 4u);
    QSet<QString> ids;
    std::map<qreal, int> knobsAtX;
    for (const Knob& knob : knobs) {
        ids.insert(knob.id);
        EXPECT_EQ(knob.frameRect.center().y(), 30);
        ++knobsAtX[knob.frameRect.center().x()];
    }
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(knobsAtX, (std::map<qreal, int>{{10, 2}, {90, 2}}));
}

TEST(ArrowKnobsTest, SitOnTheTailAndTheTip)
{
    // The points are not sorted as a rectangle's are: the origin stays the tail with _0 although
    // it lies below and to the right of the tip.
    const Arrow arrow{"A", ModelColors::green, 0, 5, {80, 80}, {10, 20}};
    const std::optional<KnobPair> pair = KnobsFactory::knobs(arrow);
    ASSERT_TRUE(pair.has_value());
    const QColor white = SelectionColors::knobWhite();
    expectKnobs(*pair, "A",
                {{ArrowKnobType::from, "_0", {80, 80}, 10, white}, {ArrowKnobType::to, "_1", {10, 20}, 10, white}});
}

TEST(TextKnobsTest, SitLeftRightAndBelowTheGrownFrame)
{
    // The frame (50, 100)-(250, 160) grows to (45, 90)-(255, 170).
    const Text text{.id = "T", .origin = {250, 160}, .to = {50, 100}};
    const QColor grey = SelectionColors::knobGrey();
    // The side knobs sit at half height, (90 + 170) / 2 = 130, and the scaling knob at half width,
    // (45 + 255) / 2 = 150, on the lower edge.
    expectKnobs(TextKnobsCreator::knobs(text), "T",
                {
                    {TextKnobType::resizeLeft, "_0", {45, 130}, 11, grey},
                    {TextKnobType::resizeRight, "_1", {255, 130}, 11, grey},
                    {TextKnobType::bottomScale, "_2", {150, 170}, 12, SelectionColors::knobWhite()},
                });
    EXPECT_TRUE(std::holds_alternative<TextKnobPair>(*KnobsFactory::knobs(text)));
}

TEST(TextKnobsTest, ATextWithoutSizeStillGetsABoxOfTenByTwenty)
{
    // Growing the single point (40, 40) by 5 sideways and 10 up and down gives (35, 30) to (45,
    // 50), so the side knobs stay 10 apart instead of falling together.
    const Text text{.id = "T", .origin = {40, 40}, .to = {40, 40}};
    const QColor grey = SelectionColors::knobGrey();
    expectKnobs(TextKnobsCreator::knobs(text), "T",
                {
                    {TextKnobType::resizeLeft, "_0", {35, 40}, 11, grey},
                    {TextKnobType::resizeRight, "_1", {45, 40}, 11, grey},
                    {TextKnobType::bottomScale, "_2", {40, 50}, 12, SelectionColors::knobWhite()},
                });
    EXPECT_EQ(TextBordersCreator::border(text).path.boundingRect(), QRectF(35, 30, 10, 20));
    EXPECT_EQ(TextControlsCreator::legibilityControl(text).frameRect, QRectF(35, 54, 23, 23));
}

TEST(TextDecorationsTest, BorderAndControlsFrameTheGrownBox)
{
    Text text{.id = "T", .legibilityEffectEnabled = true, .origin = {50, 100}, .to = {250, 160}};

    const Border border = TextBordersCreator::border(text);
    EXPECT_EQ(border.id, "T_10");
    EXPECT_EQ(border.lineWidth, 2);
    EXPECT_EQ(border.color.toRgb(), QColor(161, 161, 161));
    EXPECT_EQ(border.path.boundingRect(), QRectF(45, 90, 210, 80));
    EXPECT_TRUE(border.path.contains(QPointF(150, 130)));

    const LegibilityControl legibility = TextControlsCreator::legibilityControl(text);
    EXPECT_EQ(legibility.id, "T_20");
    EXPECT_EQ(legibility.frameRect, QRectF(45, 174, 23, 23));
    EXPECT_TRUE(legibility.isEnabled);
    EXPECT_EQ(legibility.zPosition, 3);

    const EmojiControl emoji = TextControlsCreator::emojiControl(text);
    EXPECT_EQ(emoji.id, "T_30");
    // The second control follows the first on the same row after a gap of 5: 45 + 23 + 5 = 73.
    EXPECT_EQ(emoji.frameRect, QRectF(73, 174, 23, 23));
    EXPECT_EQ(emoji.zPosition, 3);

    text.legibilityEffectEnabled = false;
    EXPECT_FALSE(TextControlsCreator::legibilityControl(text).isEnabled);
}

TEST(KnobsFactoryTest, APenHasNoKnobsButACrawlingDash)
{
    const Pen pen{"P", ModelColors::orange, 0, {{0, 0}, {10, 10}}, 5};
    EXPECT_FALSE(KnobsFactory::knobs(pen).has_value());

    const PenSelectionDash dash = PenSelectionDash::make(pen);
    EXPECT_EQ(dash.animationKey, "P");
    EXPECT_EQ(dash.lineDashPattern, (std::vector<int>{10, 5, 5, 5}));
    EXPECT_EQ(dash.fromValue, 0);
    // One full pattern is 10 + 5 + 5 + 5 = 25, so at the end of a run the dashes look as they did
    // at 0 and a repeat starts without a jump.
    EXPECT_EQ(dash.toValue, 25);
    EXPECT_EQ(dash.duration, 1.5);
    EXPECT_EQ(dash.repeatCount, std::numeric_limits<float>::max());
}

TEST(KnobTest, KnobsAreToldApartByIdAlone)
{
    const Knob knob{"K_0", QRectF(0, 0, 10, 10), Qt::white, Qt::red};
    const Knob moved{"K_0", QRectF(50, 50, 12, 12), Qt::black, Qt::blue};
    const Knob other{"K_1", QRectF(0, 0, 10, 10), Qt::white, Qt::red};
    // Frames and colours differ, yet equal ids make equal knobs. The hash has to follow the same
    // rule, or a QSet could keep both knob and moved.
    EXPECT_EQ(knob, moved);
    EXPECT_EQ(qHash(knob), qHash(moved));
    EXPECT_NE(knob, other);
    EXPECT_EQ(QSet<Knob>({knob, moved, other}).size(), 2);
}

} // namespace
} // namespace orvel
