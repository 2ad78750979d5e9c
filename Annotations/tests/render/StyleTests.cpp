/*
 * Checks the line width, colours and stroke settings that FigureStyleFactory derives from each
 * kind of figure. A table covers the kinds, and its test also requires the same joins, caps, fill
 * rule and empty dash for every row. Separate tests cover how exactly colours are converted and
 * that a text has no style.
 */
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/styles/FigureStyleFactory.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

const ModelColor translucentBlue{0.1, 0.2, 0.9, 0.4};
// Fully transparent but still a colour: a row with this value expects a set optional, which does
// not equal an unset one.
const QColor clear = QColor::fromRgbF(0, 0, 0, 0);

struct StyleCase {
    const char* name;
    AnnotationModel model;
    qreal lineWidth;
    std::optional<QColor> strokeColor;
    std::optional<QColor> fillColor;
};

void PrintTo(const StyleCase& row, std::ostream* out)
{
    *out << row.name;
}

class FigureStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FigureStyleTest, PaintsEachKindAsItsTableSays)
{
    const StyleCase& row = GetParam();
    const std::optional<LayerUISettings> style = FigureStyleFactory::style(row.model);
    // Stops the test here if there is no style, since the lines below read through the optional.
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->lineWidth, row.lineWidth);
    EXPECT_EQ(style->strokeColor, row.strokeColor);
    EXPECT_EQ(style->fillColor, row.fillColor);
    EXPECT_EQ(style->lineJoin, Qt::MiterJoin);
    EXPECT_EQ(style->lineCap, Qt::FlatCap);
    EXPECT_EQ(style->fillRule, Qt::WindingFill);
    EXPECT_EQ(style->lineDash, LineDash{});
}

// The same components as translucentBlue, as a platform colour. Its alpha of 0.4 makes a
// conversion that drops opacity fail.
const QColor blue = QColor::fromRgbF(0.1F, 0.2F, 0.9F, 0.4F);

// An arrow's width of 8 turns into a stroke width of 0, because its path is already an outline
// shaped by that width. Pens and regular rectangles keep their width and get a clear fill. The
// other two rectangle kinds swap black and red between fill and stroke and take nothing from the
// model's colour or its width of 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FigureStyleTest,
    ::testing::Values(
        StyleCase{"ArrowIsFilledWithoutStroke", Arrow{"A", translucentBlue, 0, 8, {0, 0}, {50, 0}}, 0, blue, blue},
        StyleCase{"PenIsAnUnfilledStroke", Pen{"P", translucentBlue, 0, {{0, 0}, {5, 5}}, 7}, 7, blue, clear},
        StyleCase{"RegularRectIsAnUnfilledStroke",
                  Rect{RectModelType::regular, "R", translucentBlue, 0, 3, {0, 0}, {9, 9}}, 3, blue, clear},
        StyleCase{"RegularRectOfWidthZeroStrokesNothing",
                  Rect{RectModelType::regular, "R", translucentBlue, 0, 0, {0, 0}, {9, 9}}, 0, blue, clear},
        StyleCase{"ObfuscationIgnoresColourAndWidth",
                  Rect{RectModelType::obfuscate, "R", translucentBlue, 0, 3, {0, 0}, {9, 9}}, 0, QColor(Qt::red),
                  QColor(Qt::black)},
        StyleCase{"HighlightIgnoresColourAndWidth",
                  Rect{RectModelType::highlight, "R", translucentBlue, 0, 3, {0, 0}, {9, 9}}, 0, QColor(Qt::black),
                  QColor(Qt::red)},
        StyleCase{"NumberIsAFilledDisc", Number{"N", translucentBlue, 0, {0, 0}, {9, 9}, 2}, 0, clear, blue}),
    [](const ::testing::TestParamInfo<StyleCase>& testCase) { return std::string(testCase.param.name); });

TEST(FigureStyleFactoryTest, ModelColoursKeepTheirComponentsAndAlpha)
{
    // A platform colour holds 16 bits a component.
    constexpr double precision = 1.0 / 65535;
    // A component of 0.25 would be step 16383.75 of 65535, which falls between two steps, so the
    // comparison allows an error of one step.
    const ModelColor colour{0.25, 0.5, 0.75, 0.3};
    // The pen has no points: its style comes from colour and width alone.
    const LayerUISettings style = *FigureStyleFactory::style(Pen{"P", colour, 0, {}, 5});
    EXPECT_NEAR(style.strokeColor->redF(), 0.25, precision);
    EXPECT_NEAR(style.strokeColor->greenF(), 0.5, precision);
    EXPECT_NEAR(style.strokeColor->blueF(), 0.75, precision);
    EXPECT_NEAR(style.strokeColor->alphaF(), 0.3, precision);
}

TEST(FigureStyleFactoryTest, ATextHasNoStyle)
{
    EXPECT_FALSE(FigureStyleFactory::style(Text{.origin = {0, 0}, .to = {10, 10}}).has_value());
}

} // namespace
} // namespace orvel
