/*
 * Checks the colour model, its named presets, its conversion to and from QColor, and the JSON form
 * of colours and points. Components are doubles from 0 to 1 and compare exactly, so presets must
 * be the very quotients of their eight-bit values. The conversion tests come in two steps: near
 * equality for arbitrary components, then exact equality for the kinds of colour the models hold.
 * The JSON tests demand all the components and accept them in any order.
 */
#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelCoding.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

// One preset beside the numbers it is built from. Red, green and blue are on the 0 to 255 scale,
// but alpha is already on the 0 to 1 scale, which is why the loop below divides only the first
// three.
struct PaletteEntry {
    const char* name;
    ModelColor color;
    double red, green, blue, alpha;
};

TEST(ModelColorTest, PalettePresetsAreTheExactQuotientsOfTheirEightBitValues)
{
    const PaletteEntry palette[] = {
        {"orange", ModelColors::orange, 255, 74, 1, 1},
        {"yellow", ModelColors::yellow, 255, 196, 62, 1},
        {"green", ModelColors::green, 19, 208, 171, 1},
        {"fuschia", ModelColors::fuschia, 252, 28, 116, 1},
        {"violet", ModelColors::violet, 96, 97, 237, 1},
    };
    for (const PaletteEntry& entry : palette) {
        SCOPED_TRACE(entry.name);
        // Compared without a tolerance: the component must be the same double that the division
        // gives here.
        EXPECT_EQ(entry.color.red(), entry.red / 255);
        EXPECT_EQ(entry.color.green(), entry.green / 255);
        EXPECT_EQ(entry.color.blue(), entry.blue / 255);
        EXPECT_EQ(entry.color.alpha(), entry.alpha);
    }
    // The quotients written out, 74 / 255 and 1 / 255, hold the values in place apart from the
    // division in the loop.
    EXPECT_EQ(ModelColors::orange.green(), 0.2901960784313726);
    EXPECT_EQ(ModelColors::orange.blue(), 0.00392156862745098);
    // The transparent preset is half-opaque black; the colour with nothing in it is zero.
    EXPECT_EQ(ModelColors::transparent, ModelColor(0, 0, 0, 0.5));
    EXPECT_EQ(ModelColors::zero, ModelColor(0, 0, 0, 0));
}

TEST(ModelColorTest, DefaultColorsAreTheFiveOpaquePresetsStartingWithTheDefault)
{
    const std::vector<ModelColor> expected{ModelColors::orange, ModelColors::yellow, ModelColors::green,
                                           ModelColors::fuschia, ModelColors::violet};
    EXPECT_EQ(ModelColor::defaultColors(), expected);
    EXPECT_EQ(ModelColor::defaultColor(), ModelColors::orange);
}

TEST(ModelColorTest, ColorFromRelativeDividesOnlyRedGreenAndBlue)
{
    EXPECT_EQ(ModelColor::colorFromRelative(255, 74, 1, 1), ModelColors::orange);
    // Alpha is passed through neither divided nor clamped, so 255 stays 255 while a red of 255
    // becomes 1. Callers must give alpha on the 0 to 1 scale.
    const ModelColor unscaledAlpha = ModelColor::colorFromRelative(255, 74, 1, 255);
    EXPECT_EQ(unscaledAlpha.alpha(), 255);
    EXPECT_EQ(unscaledAlpha.red(), 1);
}

TEST(ModelColorTest, EqualityIsExact)
{
    const ModelColor color(0.5, 0.25, 0.125, 1);
    EXPECT_EQ(color, ModelColor(0.5, 0.25, 0.125, 1));
    // nextafter gives the closest double above 0.25, the smallest difference there can be, and it
    // already makes the colours unequal.
    EXPECT_NE(color, ModelColor(0.5, std::nextafter(0.25, 1.0), 0.125, 1));
}

TEST(ModelColorTest, RandomColorsAreOpaqueWithComponentsBelowOne)
{
    // The range is half open: a component may be 0 but not 1. Many draws are made because one
    // would say little about a range.
    for (int draw = 0; draw < 500; ++draw) {
        const ModelColor color = ModelColor::random();
        ASSERT_EQ(color.alpha(), 1);
        for (double component : {color.red(), color.green(), color.blue()}) {
            ASSERT_GE(component, 0);
            ASSERT_LT(component, 1);
        }
    }
    EXPECT_NE(ModelColor::random(), ModelColor::random());
}

TEST(ModelColorTest, PlatformColorsConvertBothWays)
{
    const ModelColor color(0.25, 0.5, 0.75, 0.5);
    const QColor platform = toQColor(color);
    // QColor keeps 16 bits for each component, so 0.25 is stored as 16384 / 65535, about 0.250004.
    // The tolerance of 1e-4 is wider than that step.
    EXPECT_NEAR(platform.redF(), 0.25, 1e-4);
    EXPECT_NEAR(platform.alphaF(), 0.5, 1e-4);

    const ModelColor back = annotationModelColor(platform);
    EXPECT_NEAR(back.red(), 0.25, 1e-4);
    EXPECT_NEAR(back.green(), 0.5, 1e-4);
    EXPECT_NEAR(back.blue(), 0.75, 1e-4);
    EXPECT_NEAR(back.alpha(), 0.5, 1e-4);

    // Colours of other specs come back in RGB; one without components is zero.
    const ModelColor fromHsv = annotationModelColor(QColor::fromHsvF(0.0F, 1.0F, 1.0F));
    EXPECT_NEAR(fromHsv.red(), 1, 1e-4);
    EXPECT_NEAR(fromHsv.green(), 0, 1e-4);
    EXPECT_EQ(annotationModelColor(QColor()), ModelColors::zero);
}

TEST(ModelColorTest, ColoursComeBackExactlyFromThePlatformColour)
{
    // Unlike the test above, these must come back exactly. The value 0.1 is no multiple of 1 /
    // 65535, so the way back has to recover the short decimal and not just return the stored
    // fraction. The eight-bit values and short decimals are listed because a drift in them would
    // make a colour unequal to its own preset.
    const std::pair<const char*, ModelColor> cases[] = {
        {"orange", ModelColors::orange},
        {"yellow", ModelColors::yellow},
        {"green", ModelColors::green},
        {"fuschia", ModelColors::fuschia},
        {"violet", ModelColors::violet},
        {"half-opaque dark", ModelColors::transparent},
        {"eight-bit grey, quarter opaque", ModelColor::colorFromRelative(128, 128, 128, 0.25)},
        {"short decimals", ModelColor(0.1, 0.2, 0.3, 1)},
        {"black", ModelColor(0, 0, 0, 1)},
        {"white", ModelColor(1, 1, 1, 1)},
    };
    for (const auto& [name, color] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(annotationModelColor(toQColor(color)), color);
    }
}

TEST(ModelColorTest, JsonFormHasTheFourComponentsInOrderAndNeedsThemAll)
{
    EXPECT_EQ(encodeJson(ModelColor(1, 0, 0, 1)).value(), R"({"red":1,"green":0,"blue":0,"alpha":1})");
    // The keys are in reverse order and one is unknown; neither matters to the reader.
    EXPECT_EQ(decodeJson<ModelColor>(R"({"alpha":1,"blue":0,"green":0,"red":1,"name":"red"})").value(),
              ModelColor(1, 0, 0, 1));

    // A missing alpha is an error and is not read as opaque. The reason names the key.
    const Result<ModelColor, CodingError> withoutAlpha = decodeJson<ModelColor>(R"({"red":1,"green":0,"blue":0})");
    ASSERT_TRUE(withoutAlpha.isFailure());
    EXPECT_TRUE(withoutAlpha.error().reason.contains(QLatin1String("alpha")));
    EXPECT_TRUE(decodeJson<ModelColor>(R"({"red":"1","green":0,"blue":0,"alpha":1})").isFailure());
}

TEST(AnnotationPointTest, JsonFormIsXThenYAndNeedsBoth)
{
    EXPECT_EQ(encodeJson(AnnotationPoint{1.5, -2}).value(), R"({"x":1.5,"y":-2})");
    EXPECT_TRUE(decodeJson<AnnotationPoint>(R"({"x":1})").isFailure());
    // The parentheses around the point keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(decodeJson<AnnotationPoint>(R"({"y":2,"x":1})").value(), (AnnotationPoint{1, 2}));
}

} // namespace
} // namespace orvel
