/*
 * Tests small rules the canvas models rely on: which z position an annotation gets, how a
 * selection id maps to an annotation id, which pointer shape a cursor has, and how number badges
 * are renumbered. The position handler keeps no list of its own but asks its data source, so its
 * tests swap the source's models between calls. The other tests call free functions on tables of
 * input and expected output.
 */
#include "Annotations/canvas/models/BadgeNumbering.h"
#include "Annotations/canvas/models/CursorHelper.h"
#include "Annotations/canvas/models/PositionHandler.h"
#include "Annotations/canvas/models/SelectionId.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvel {
namespace {

// Stands in for the canvas. Its list is open to the tests, and a change to it takes effect at the
// handler's next question.
struct FixedModels : PositionHandlerDataSource {
    std::vector<AnnotationModel> allModels() const override { return models; }
    std::vector<AnnotationModel> models;
};

// The id is derived from z, so two calls with the same z give equal arrows. A pressed arrowAt(3)
// is thus the same annotation as the arrowAt(3) on the canvas.
Arrow arrowAt(double z)
{
    return Arrow{QStringLiteral("arrow %1").arg(z), ModelColors::orange, z, 5, {0, 0}, {10, 10}};
}

Rect rectAt(RectModelType type, double z)
{
    return Rect{type, QStringLiteral("rect %1").arg(z), ModelColors::orange, z, 5, {0, 0}, {10, 10}};
}

class PositionHandlerTest : public ::testing::Test {
protected:
    // Runs after both members are built, so the source already exists when it is handed over.
    PositionHandlerTest() { handler.setDataSource(dataSource); }

    std::shared_ptr<FixedModels> dataSource = std::make_shared<FixedModels>();
    PositionHandler handler;
};

TEST_F(PositionHandlerTest, NewAnnotationsGoAboveTheHighestIncludingNegativeOnes)
{
    // With no annotations at all, numbering starts at 1.
    EXPECT_EQ(handler.nextZPosition(), 1);
    // The highest of -7, -3 and -5 is -3, so the next is -2. A search that started its maximum at
    // 0 would wrongly answer 1.
    dataSource->models = {arrowAt(-7), arrowAt(-3), arrowAt(-5)};
    EXPECT_EQ(handler.highestZPosition(), -3);
    EXPECT_EQ(handler.nextZPosition(), -2);
}

TEST_F(PositionHandlerTest, APressedAnnotationRisesToTheTopUnlessItIsThereOrIsAnArea)
{
    struct Case {
        const char* what;
        std::vector<AnnotationModel> canvas;
        AnnotationModel pressed;
        double expected;
    };
    const std::vector<Case> cases{
        {"below the top", {arrowAt(1), arrowAt(5), arrowAt(3)}, arrowAt(3), 6},
        {"at the top", {arrowAt(1), arrowAt(5), arrowAt(3)}, arrowAt(5), 5},
        {"tied with the top", {arrowAt(5), Pen{"P", ModelColors::green, 5, {{0, 0}}, 5}}, arrowAt(5), 5},
        {"a regular rectangle", {rectAt(RectModelType::regular, 1), arrowAt(4)}, rectAt(RectModelType::regular, 1), 5},
        {"a highlight", {rectAt(RectModelType::highlight, 1), arrowAt(4)}, rectAt(RectModelType::highlight, 1), 1},
        {"an obfuscation", {rectAt(RectModelType::obfuscate, 1), arrowAt(4)}, rectAt(RectModelType::obfuscate, 1), 1},
    };
    for (const Case& testCase : cases) {
        dataSource->models = testCase.canvas;
        EXPECT_EQ(handler.zPositionAfterPress(testCase.pressed), testCase.expected) << testCase.what;
    }
}

TEST_F(PositionHandlerTest, WithoutItsDataSourceTheCanvasCountsAsEmpty)
{
    dataSource->models = {arrowAt(4)};
    // Drops the fixture's reference to the source. The handler must not keep it alive by itself:
    // if it did, the arrow at 4 would still count and the answer would be 5.
    dataSource.reset();
    EXPECT_EQ(handler.nextZPosition(), 1);
}

TEST(SelectionIdTest, TheAnnotationIdIsThePartBeforeTheFirstUnderscore)
{
    // The cut is at the first underscore, so T_1_2 gives T and not T_1. Hyphens have no effect,
    // and an id without an underscore comes back whole.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("6F1B7C1E-2C1D-4B39-9C0B-0E8A5E2A1F00_20"), QStringLiteral("6F1B7C1E-2C1D-4B39-9C0B-0E8A5E2A1F00")},
        {QStringLiteral("T_0"), QStringLiteral("T")},
        {QStringLiteral("T_1_2"), QStringLiteral("T")},
        {QStringLiteral("T"), QStringLiteral("T")},
        {QString(), QString()},
    };
    for (const auto& [selectionId, expected] : cases)
        EXPECT_EQ(modelId(selectionId), expected) << selectionId.toStdString();
}

TEST(CursorHelperTest, EachCanvasCursorHasItsPointerShape)
{
    const std::vector<std::pair<CanvasCursor, Qt::CursorShape>> cases{
        {CanvasCursor::arrow, Qt::ArrowCursor},     {CanvasCursor::move, Qt::SizeAllCursor},
        {CanvasCursor::resize, Qt::SizeHorCursor},  {CanvasCursor::scale, Qt::SizeFDiagCursor},
        {CanvasCursor::text, Qt::IBeamCursor},
    };
    // The cast is needed for the failure message, because a scoped enum has no stream output.
    for (const auto& [cursor, shape] : cases)
        EXPECT_EQ(cursorShape(cursor).shape(), shape) << int(cursor);
}

// Expects a list made up of number badges only, since the result of the cast is dereferenced
// without a check.
std::vector<qint64> valuesOf(const std::vector<AnnotationModel>& models)
{
    std::vector<qint64> values;
    for (const AnnotationModel& model : models)
        values.push_back(model.as<Number>()->value);
    return values;
}

TEST(BadgeNumberingTest, BadgesAreRenumberedOneToNInTheOrderOfTheirValues)
{
    auto badge = [](const char* id, qint64 value) {
        return AnnotationModel(Number{id, ModelColors::orange, 1, {0, 0}, {30, 30}, value});
    };
    struct Case {
        std::vector<AnnotationModel> models;
        std::vector<QString> expectedIds;
        std::vector<qint64> expectedValues;
    };
    // Values 1 and 3 close up to 1 and 2, and the result then also contains the badge whose value
    // did not change. Equal values keep their input order. Other kinds of annotation are left out,
    // and the result is empty when the badges already count from 1 without a gap or when there are
    // none.
    const std::vector<Case> cases{
        {{badge("a", 1), badge("b", 3)}, {"a", "b"}, {1, 2}},
        {{badge("b", 5), arrowAt(1), badge("a", 2)}, {"a", "b"}, {1, 2}},
        {{badge("a", 2), badge("b", 2)}, {"a", "b"}, {1, 2}},
        {{badge("a", 1), badge("b", 2), badge("c", 3)}, {}, {}},
        {{arrowAt(1)}, {}, {}},
    };
    for (const Case& testCase : cases) {
        const std::vector<AnnotationModel> renumbered = renumberedNumbers(testCase.models);
        std::vector<QString> ids;
        for (const AnnotationModel& model : renumbered)
            ids.push_back(model.id());
        // Ids and values are compared separately, so both the order of the badges and their new
        // numbers have to match.
        EXPECT_EQ(ids, testCase.expectedIds);
        EXPECT_EQ(valuesOf(renumbered), testCase.expectedValues);
    }
}

} // namespace
} // namespace orvel
