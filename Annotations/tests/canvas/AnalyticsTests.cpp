/*
 * Checks what Analytics reports about the annotations on a canvas: how many there are, which kinds
 * and which palette colours. The fixture hands Analytics a data source whose list each test fills
 * by hand, so no canvas is needed. The small builders make models whose geometry is arbitrary, as
 * only kind and colour matter to the checks.
 */
#include "Annotations/canvas/analytics/Analytics.h"
#include "Annotations/canvas/analytics/AnalyticsNames.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvel::annotations {
namespace {

// Returns a copy of whatever list the test has assigned last, so assigning models again changes
// what the same Analytics object counts.
struct FixedModels : AnalyticsDataSource {
    std::vector<AnnotationModel> allModels() const override { return models; }
    std::vector<AnnotationModel> models;
};

Arrow arrow(const ModelColor& color)
{
    return Arrow{newModelId(), color, 1, 5, {0, 0}, {10, 10}};
}

Rect rect(RectModelType type, const ModelColor& color = ModelColors::orange)
{
    return Rect{type, newModelId(), color, 1, 5, {0, 0}, {10, 10}};
}

Pen pen(const ModelColor& color)
{
    return Pen{newModelId(), color, 1, {{0, 0}, {5, 5}}, 5};
}

// Compares names without regard to their order. Duplicates are kept, so a kind reported twice
// still fails the comparison.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

class CanvasAnalyticsTest : public ::testing::Test {
protected:
    // Must stay declared before analytics, because members are initialised in declaration order
    // and analytics is built from this pointer.
    std::shared_ptr<FixedModels> dataSource = std::make_shared<FixedModels>();
    Analytics analytics{dataSource};
};

TEST_F(CanvasAnalyticsTest, AnEmptyCanvasOrAGoneDataSourceGiveNothing)
{
    auto expectNothing = [this](const char* what) {
        EXPECT_EQ(analytics.totalAnnotationsCount(), 0) << what;
        EXPECT_TRUE(analytics.allAnnotationTypes().isEmpty()) << what;
        EXPECT_TRUE(analytics.allColorTypes(ModelColor::defaultColors()).empty()) << what;
    };
    expectNothing("empty canvas");
    dataSource->models = {arrow(ModelColors::orange)};
    // The list still held an arrow, so a count of 0 can only come from the source being gone. This
    // also requires that Analytics does not keep the source alive.
    dataSource.reset();
    expectNothing("data source gone");
}

TEST_F(CanvasAnalyticsTest, EveryKindHasItsKeyAndRectanglesAreToldApartByType)
{
    const std::vector<std::pair<AnnotationModel, QString>> kinds{
        {arrow(ModelColors::orange), "analytics_name_arrow"},
        {rect(RectModelType::regular), "analytics_name_rect"},
        {rect(RectModelType::obfuscate), "analytics_name_obfuscate"},
        {rect(RectModelType::highlight), "analytics_name_highlight"},
        {pen(ModelColors::orange), "analytics_name_pen"},
        {Number{newModelId(), ModelColors::orange, 1, {0, 0}, {30, 30}, 1}, "analytics_name_number"},
        {Text{.origin = {0, 0}, .to = {50, 20}}, "analytics_name_text"},
    };
    QSet<QString> names;
    for (const auto& [model, key] : kinds) {
        EXPECT_EQ(analyticsNameKey(model), key);
        const QString name = annotationsLocalizedString(key);
        // A key without a text comes back unchanged, as the last check of this test shows, so a
        // name equal to its key means a missing text.
        EXPECT_NE(name, key) << "no text for " << key.toStdString();
        names.insert(name);
    }
    // The set drops duplicates, so two kinds sharing one name would make it smaller than the list.
    EXPECT_EQ(names.size(), qsizetype(kinds.size()));
    EXPECT_EQ(annotationsLocalizedString("analytics_name_missing"), "analytics_name_missing");
}

TEST_F(CanvasAnalyticsTest, KindsAreCountedOnceEach)
{
    dataSource->models = {arrow(ModelColors::orange), rect(RectModelType::highlight), arrow(ModelColors::green)};
    EXPECT_EQ(analytics.totalAnnotationsCount(), 3);
    EXPECT_EQ(sorted(analytics.allAnnotationTypes()),
              sorted({annotationsLocalizedString("analytics_name_arrow"),
                      annotationsLocalizedString("analytics_name_highlight")}));
}

TEST_F(CanvasAnalyticsTest, ColourCodesAreTheOneBasedPalettePositionsOfExactlyEqualColours)
{
    const std::vector<ModelColor> palette = ModelColor::defaultColors();
    // The same red, green and blue as orange with only the opacity changed, to show that opacity
    // takes part in the comparison.
    const ModelColor halfOrange{ModelColors::orange.red(), ModelColors::orange.green(), ModelColors::orange.blue(), 0.5};
    struct Case {
        const char* what;
        std::vector<AnnotationModel> models;
        std::vector<ModelColor> palette;
        std::vector<int> expected;
    };
    // In the first case violet is fifth and orange first in the default palette. The two orange
    // arrows give a single 1, and the codes come out ascending although the violet pen is listed
    // first.
    const std::vector<Case> cases{
        {"violet pen, two orange arrows",
         {pen(ModelColors::violet), arrow(ModelColors::orange), arrow(ModelColors::orange)},
         palette,
         {1, 5}},
        {"half-transparent orange is not orange", {arrow(halfOrange)}, palette, {}},
        {"a colour off the palette", {arrow(ModelColor(0.2, 0.2, 0.2, 1))}, palette, {}},
        {"an empty palette", {arrow(ModelColors::orange)}, {}, {}},
        {"a text counts by its style's colour, orange without one",
         {Text{.origin = {0, 0}, .to = {50, 20}}},
         palette,
         {1}},
        {"a colour listed twice counts at its first position",
         {arrow(ModelColors::green), pen(ModelColors::yellow)},
         {ModelColors::green, ModelColors::yellow, ModelColors::green},
         {1, 2}},
        {"every palette colour used",
         {arrow(ModelColors::yellow), arrow(ModelColors::orange), pen(ModelColors::violet)},
         {ModelColors::violet, ModelColors::orange, ModelColors::yellow},
         {1, 2, 3}},
    };
    for (const Case& testCase : cases) {
        dataSource->models = testCase.models;
        EXPECT_EQ(analytics.allColorTypes(testCase.palette), testCase.expected) << testCase.what;
    }
}

} // namespace
} // namespace orvel::annotations
