/*
 * Checks the annotation types as values in memory, without any JSON. AnnotationModel wraps one
 * concrete figure, so many tests set something through the wrapper and look at the concrete struct
 * through as(), or the other way round. Tables of sample models run the same checks over several
 * kinds, with SCOPED_TRACE naming the kind that failed. The later tests turn to what is computed
 * from stored corners and styles: boxes, colours and frames.
 */
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/RectModelType.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

using Points = std::vector<AnnotationPoint>;

// b lies to the left of a and above it, so a figure from a to b has its corners out of order; code
// that sorted them would fail the tests below.
const AnnotationPoint a{10, 20};
const AnnotationPoint b{5, 2};
const AnnotationPoint c{70, 80};

// Requires the upper-case form of a UUID without braces, in groups of 8, 4, 4, 4 and 12 digits.
bool isFreshId(const QString& id)
{
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return uuid.match(id).hasMatch();
}

// One model of each two-point kind, all from a to b.
struct TwoPointKind {
    const char* name;
    // Builds a new model on each call, so a test can change its model without affecting the next
    // test that uses the table.
    std::function<AnnotationModel()> make;
};

// Pens are left out because they hold a list of any length and follow other rules, tested in
// PenModelTest.
const TwoPointKind twoPointKinds[] = {
    {"arrow", [] { return AnnotationModel(Arrow{QStringLiteral("A"), ModelColors::green, 0, 5, a, b}); }},
    {"number", [] { return AnnotationModel(Number{QStringLiteral("N"), ModelColors::green, 0, a, b, 1}); }},
    {"rect",
     [] {
         return AnnotationModel(Rect{RectModelType::regular, QStringLiteral("R"), ModelColors::green, 0, 5, a, b});
     }},
    {"text", [] { return AnnotationModel(Text{.id = QStringLiteral("T"), .origin = a, .to = b}); }},
};

TEST(TwoPointsModelTest, PointsAreOriginAndToInTheirOrder)
{
    for (const TwoPointKind& kind : twoPointKinds) {
        SCOPED_TRACE(kind.name);
        AnnotationModel model = kind.make();
        EXPECT_EQ(model.points(), (Points{a, b}));
        // Reversed on purpose: the first point becomes the origin and the second the end, with no
        // sorting by position.
        model.setPoints({b, a});
        EXPECT_EQ(model.points(), (Points{b, a}));
        EXPECT_EQ(model.origin(), b);
        EXPECT_EQ(model.to(), a);
    }
}

TEST(TwoPointsModelTest, FewerThanTwoPointsChangeNothingAndMoreThanTwoAreCutToTwo)
{
    for (const TwoPointKind& kind : twoPointKinds) {
        SCOPED_TRACE(kind.name);
        AnnotationModel model = kind.make();
        // Starting from a and b, zero points and one point are both ignored as a whole, so c does
        // not replace the origin. Three points c, b, a leave c and b.
        model.setPoints({});
        EXPECT_EQ(model.points(), (Points{a, b}));
        model.setPoints({c});
        EXPECT_EQ(model.points(), (Points{a, b}));
        model.setPoints({c, b, a});
        EXPECT_EQ(model.points(), (Points{c, b}));
    }
}

TEST(PenModelTest, PointsAreStoredAsGivenWhateverTheirNumber)
{
    AnnotationModel pen = Pen{QStringLiteral("P"), ModelColors::fuschia, 0, {}, 5};
    EXPECT_TRUE(pen.points().empty());
    // The last list is empty: for a pen that clears the points, where a two-point model would
    // ignore it.
    for (const Points& points : {Points{a}, Points{a, b, c, a}, Points{}}) {
        pen.setPoints(points);
        EXPECT_EQ(pen.points(), points);
        EXPECT_EQ(pen.as<Pen>()->points, points);
    }
    // A pen has no corners, so origin() is empty and setTo() reports false.
    EXPECT_FALSE(pen.origin());
    EXPECT_FALSE(pen.setTo(a));
}

TEST(AnnotationModelTest, EachKindShowsItsRefinements)
{
    // One sample with the answers expected from the four queries; the flags follow the order of
    // the fields.
    struct Conformance {
        AnnotationModel model;
        bool twoPoints, rectBased, figure, sizeable;
    };
    // The flags are independent of each other: a number is a figure without a line width, and a
    // text is based on a rectangle without being a figure.
    const Conformance kinds[] = {
        {Arrow::Mocks::mock(), true, false, true, true},
        {Number::Mocks::mock(), true, true, true, false},
        {Pen::Mocks::mock(), false, false, true, true},
        {Rect::Mocks::mockRegular(), true, true, true, true},
        {Text::Mocks::mockText1(), true, true, false, false},
    };
    for (const Conformance& kind : kinds) {
        SCOPED_TRACE(kind.model.id().toStdString());
        EXPECT_EQ(kind.model.isTwoPointsModel(), kind.twoPoints);
        EXPECT_EQ(kind.model.isRectBased(), kind.rectBased);
        EXPECT_EQ(kind.model.isFigure(), kind.figure);
        EXPECT_EQ(kind.model.isSizeable(), kind.sizeable);
        EXPECT_EQ(kind.model.lineWidth().has_value(), kind.sizeable);
        // Works on a copy because the table is const. For a kind without a line width,
        // setLineWidth() must return false.
        AnnotationModel scaled = kind.model;
        EXPECT_EQ(scaled.setLineWidth(12), kind.sizeable);
        if (kind.sizeable) {
            EXPECT_EQ(scaled.lineWidth(), 12);
        }
    }
}

TEST(AnnotationModelTest, CommonMembersReachTheConcreteFields)
{
    AnnotationModel model = Arrow::Mocks::mock();
    model.setId(QStringLiteral("arrow"));
    model.setColor(ModelColors::violet);
    model.setZPosition(7);
    ASSERT_TRUE(model.setTo(c));
    // The values were set through the wrapper and are read from the concrete struct, so a setter
    // that reached the wrong field would show.
    const Arrow& arrow = *model.as<Arrow>();
    EXPECT_EQ(arrow.id, QStringLiteral("arrow"));
    EXPECT_EQ(arrow.color, ModelColors::violet);
    EXPECT_EQ(arrow.zPosition, 7);
    EXPECT_EQ(arrow.to, c);
    // Asking for a kind the model does not hold gives null, so callers can use as() to test the
    // kind.
    EXPECT_EQ(model.as<Text>(), nullptr);
}

TEST(AnnotationModelTest, CopiesAreIndependentValues)
{
    const AnnotationModel original = Pen::Mocks::mock();
    AnnotationModel copy = original;
    copy.setPoints({a});
    copy.setColor(ModelColors::zero);
    // Three points and fuschia are what the pen sample starts with; the copy now has one point and
    // another colour.
    EXPECT_EQ(original.points().size(), 3U);
    EXPECT_EQ(original.color(), ModelColors::fuschia);
}

TEST(ModelMocksTest, EachSampleHasAFreshIdEachTime)
{
    // Only the ids are returned, since the samples are of different types and the id is all that
    // is compared.
    const std::pair<const char*, std::function<QString()>> samples[] = {
        {"arrow", [] { return Arrow::Mocks::mock().id; }},
        {"number", [] { return Number::Mocks::mock().id; }},
        {"text", [] { return Text::Mocks::mockText1().id; }},
        {"highlight", [] { return Rect::Mocks::mockHighlight().id; }},
    };
    for (const auto& [kind, sampleId] : samples) {
        SCOPED_TRACE(kind);
        const QString first = sampleId();
        EXPECT_TRUE(isFreshId(first)) << first.toStdString();
        EXPECT_NE(first, sampleId());
    }
}

TEST(RectModelTypeTest, RawValuesMatchExactly)
{
    const std::pair<const char*, std::optional<RectModelType>> cases[] = {
        {"regular", RectModelType::regular},
        {"obfuscate", RectModelType::obfuscate},
        {"highlight", RectModelType::highlight},
        {"OBFUSCATE", std::nullopt},
        {"Highlight", std::nullopt},
        {"obfuscated", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [raw, type] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(rectModelTypeFromString(QString::fromLatin1(raw)), type);
        // The way back from type to string exists only for the names that were recognised.
        if (type) {
            EXPECT_EQ(toString(*type), QString::fromLatin1(raw));
        }
    }
}

TEST(RectModelTest, TheBoxIsTheNormalisedRectangleOfTheStoredCorners)
{
    const Rect rect = Rect::Mocks::mockRegular();
    // The stored corners are (80, 120) and (100, 100), so y runs upwards. The box takes the
    // smaller x and y, (80, 100), and a size of 20 by 20, while the stored points keep their
    // order.
    EXPECT_EQ(normalizedBox(rect), QRectF(80, 100, 20, 20));
    EXPECT_EQ(AnnotationModel(rect).points(), (Points{{80, 120}, {100, 100}}));
}

TEST(TextModelTest, ANewTextHasTheDefaults)
{
    // Only the corners are given; the other members take their defaults, among them an id
    // generated for this text.
    const Text text{.origin = a, .to = b};
    EXPECT_TRUE(isFreshId(text.id));
    EXPECT_EQ(text.zPosition, 10);
    EXPECT_TRUE(text.text.isEmpty());
    EXPECT_FALSE(text.legibilityEffectEnabled);
    EXPECT_FALSE(text.displayEmojiPicker);
    EXPECT_EQ(text.style, TextParams::empty());
}

TEST(TextModelTest, ColorIsTheStyleForegroundOrTheDefault)
{
    Text text{.origin = a, .to = b};
    // Set so that the change of colour below can be shown to leave the rest of the style alone.
    text.style.fontSize = 12;
    EXPECT_EQ(text.color(), ModelColor::colorFromRelative(255, 74, 1, 1));
    // color() returned a default without storing it: the style still has no foreground colour.
    EXPECT_FALSE(text.style.foregroundColor);

    AnnotationModel model = text;
    model.setColor(ModelColors::violet);
    const Text& changed = *model.as<Text>();
    EXPECT_EQ(changed.style.foregroundColor, ModelColors::violet);
    EXPECT_EQ(changed.style.fontSize, 12);
    // With the two known members cleared, equality with the empty style proves that setColor() set
    // no other one.
    TextParams others = changed.style;
    others.foregroundColor.reset();
    others.fontSize.reset();
    EXPECT_EQ(others, TextParams::empty());
}

TEST(TextModelTest, FrameIsTheNormalisedBoxAndSettingItOrdersTheCorners)
{
    Text text{.origin = {200, 150}, .to = {50, 100}};
    // Corners (200, 150) and (50, 100) give left 50, top 100, width 150 and height 50; the stored
    // corners stay as they are.
    EXPECT_EQ(text.frame(), QRectF(50, 100, 150, 50));
    EXPECT_EQ(AnnotationModel(text).points(), (Points{{200, 150}, {50, 100}}));

    // A width of -5 from x = 10 reaches back to 5, so the corners stored are (5, 20) and (10, 50).
    // Unlike frame(), setFrame() does put them in order.
    text.setFrame(QRectF(10, 20, -5, 30));
    EXPECT_EQ(text.origin, (AnnotationPoint{5, 20}));
    EXPECT_EQ(text.to, (AnnotationPoint{10, 50}));
}

TEST(TextModelTest, RenderFrameGrowsWithTheFontSizeToWholeNumbers)
{
    struct Case {
        std::optional<double> fontSize;
        QRectF frame;
        QRectF expected;
    };
    // Edges move outwards to whole numbers: in the last case x runs from -3.5 to -2.5 and becomes
    // -4 to -2, a width of 2. A font size adds height only: the same frame is 41 high without one
    // and 49 with size 30.
    const Case cases[] = {
        {30, QRectF(10.2, 20.5, 100.1, 40), QRectF(10, 20, 101, 49)},
        {std::nullopt, QRectF(10.2, 20.5, 100.1, 40), QRectF(10, 20, 101, 41)},
        {15, QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 14)},
        {std::nullopt, QRectF(-3.5, -2.25, 1, 1), QRectF(-4, -3, 2, 2)},
    };
    for (const Case& testCase : cases) {
        Text text{.origin = {}, .to = {}};
        text.style.fontSize = testCase.fontSize;
        text.setFrame(testCase.frame);
        EXPECT_EQ(text.renderFrame(), testCase.expected);
    }
}

} // namespace
} // namespace orvel
