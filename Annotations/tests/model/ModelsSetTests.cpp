/*
 * Checks the two ways annotations come about and are kept: a set that holds one model for each id,
 * and a creator that turns a drag between two points into a model. In the set the id alone is the
 * identity, so a model of another kind with the same id replaces the stored one. Within one list
 * given to the set the first model with an id wins, while against what is already stored the given
 * list wins. The creator answers with an optional, which is empty for kinds it does not make.
 */
#include "Annotations/model/AnnotationModelsSet.h"
#include "Annotations/model/ModelsCreator.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvel {
namespace {

// Makes arrows that differ only in id and colour, so that the colour tells which of several models
// with one id the set kept.
Arrow arrowWithId(const char* id, const ModelColor& color = ModelColors::orange)
{
    Arrow arrow = Arrow::Mocks::mock();
    arrow.id = QString::fromLatin1(id);
    arrow.color = color;
    return arrow;
}

// Sorted so that the tests compare which models are held and do not depend on the order allModels
// gives.
QStringList sortedIds(const AnnotationModelsSet& set)
{
    QStringList ids;
    for (const AnnotationModel& model : set.allModels())
        ids.append(model.id());
    ids.sort();
    return ids;
}

TEST(AnnotationModelsSetTest, HoldsOneModelPerIdKeepingTheFirstGiven)
{
    // Two of the three share the id "a". The green one comes first and stays; the violet one is
    // dropped, which leaves a count of 2.
    const AnnotationModelsSet set({arrowWithId("a", ModelColors::green), arrowWithId("b"),
                                   arrowWithId("a", ModelColors::violet)});
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.lookupModel(QStringLiteral("a"))->color(), ModelColors::green);
}

TEST(AnnotationModelsSetTest, ModelsOfDifferentKindsWithOneIdAreOneAnnotation)
{
    Pen pen = Pen::Mocks::mock();
    pen.id = QStringLiteral("same");
    AnnotationModelsSet set({arrowWithId("same")});
    // The pen takes the place of the arrow, since the kind plays no part in the lookup.
    set.update({pen});
    EXPECT_EQ(set.count(), 1);
    EXPECT_TRUE(set.lookupModel(QStringLiteral("same"))->as<Pen>());
}

TEST(AnnotationModelsSetTest, UpdateReplacesByIdAddsNewOnesAndKeepsTheRest)
{
    AnnotationModelsSet set({arrowWithId("a"), arrowWithId("b")});

    set.update({arrowWithId("a", ModelColors::violet)});
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.lookupModel(QStringLiteral("a"))->color(), ModelColors::violet);

    // Both rules meet in one call. "b" is stored, so the given green one replaces it. "c" is new
    // and comes twice: the first, in the default orange, is kept and the one in zero is dropped.
    // "a" is not mentioned and stays.
    set.update({arrowWithId("c"), arrowWithId("b", ModelColors::green), arrowWithId("c", ModelColors::zero)});
    EXPECT_EQ(sortedIds(set), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(set.lookupModel(QStringLiteral("b"))->color(), ModelColors::green);
    EXPECT_EQ(set.lookupModel(QStringLiteral("c"))->color(), ModelColors::orange);

    // An empty update changes nothing, whereas an empty replace, tested next, clears the set.
    set.update({});
    EXPECT_EQ(set.count(), 3);
}

TEST(AnnotationModelsSetTest, ReplaceMakesTheSetExactlyTheGivenModels)
{
    AnnotationModelsSet set({arrowWithId("a"), arrowWithId("b")});
    set.replace({arrowWithId("c")});
    EXPECT_EQ(sortedIds(set), QStringList{"c"});
    set.replace({});
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(set.allModels().empty());
}

TEST(AnnotationModelsSetTest, RemoveGivesBackTheStoredModel)
{
    AnnotationModelsSet set({arrowWithId("a", ModelColors::yellow), arrowWithId("b")});
    // An unknown id gives an empty optional and leaves the set as it was.
    EXPECT_FALSE(set.removeModel(QStringLiteral("missing")));
    EXPECT_EQ(set.count(), 2);

    const std::optional<AnnotationModel> removed = set.removeModel(QStringLiteral("a"));
    ASSERT_TRUE(removed);
    // The colour shows that the model handed back is the one that was stored, so a caller can put
    // it back later.
    EXPECT_EQ(removed->color(), ModelColors::yellow);
    EXPECT_EQ(set.count(), 1);
    EXPECT_FALSE(set.lookupModel(QStringLiteral("a")));
}

TEST(ModelsCreatorTest, MakesEachFigureKindFromTheDrag)
{
    const AnnotationPoint start{50, 60};
    const AnnotationPoint end{10, 5}; // above and left of the start: kept as given
    struct Case {
        CanvasItemType type;
        std::optional<RectModelType> rectType;
    };
    // Three item types share the Rect model and differ in its rectType; arrow and pen have none,
    // hence nullopt.
    const Case cases[] = {
        {CanvasItemType::arrow, std::nullopt},
        {CanvasItemType::pen, std::nullopt},
        {CanvasItemType::rect, RectModelType::regular},
        {CanvasItemType::obfuscate, RectModelType::obfuscate},
        {CanvasItemType::highlight, RectModelType::highlight},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(int(testCase.type));
        const std::optional<AnnotationModel> model =
            ModelsCreator::createModel(testCase.type, start, end, 4, ModelColors::violet);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->points(), (std::vector<AnnotationPoint>{start, end}));
        EXPECT_EQ(model->zPosition(), 4);
        EXPECT_EQ(model->color(), ModelColors::violet);
        // The width is not an argument of createModel; it is the creator's own starting value, the
        // same for all five kinds.
        EXPECT_EQ(model->lineWidth(), 5);
        EXPECT_EQ(model->id().size(), 36);
        // as gives null for a model of another kind. Turning that into nullopt lets one comparison
        // serve both the rects and the other figures.
        const Rect* rect = model->as<Rect>();
        EXPECT_EQ(rect ? std::optional(rect->rectType) : std::nullopt, testCase.rectType);
    }
    // The loop sees nullopt for both pen and arrow, so it could not tell one from the other; these
    // two lines do.
    EXPECT_TRUE(ModelsCreator::createModel(CanvasItemType::pen, start, end, 0, ModelColors::orange)->as<Pen>());
    EXPECT_TRUE(ModelsCreator::createModel(CanvasItemType::arrow, start, end, 0, ModelColors::orange)->as<Arrow>());
}

TEST(ModelsCreatorTest, TextsAndNumbersAreNotMadeHere)
{
    // For these two types the caller gets an empty optional and must check it before use.
    for (CanvasItemType type : {CanvasItemType::text, CanvasItemType::number})
        EXPECT_FALSE(ModelsCreator::createModel(type, {}, {1, 1}, 0, ModelColors::orange));
}

TEST(ModelsCreatorTest, EveryCallMakesANewId)
{
    // Both calls have the same arguments, so the ids can differ only by the call itself.
    const auto make = [] { return ModelsCreator::createModel(CanvasItemType::rect, {}, {1, 1}, 0, ModelColors::orange); };
    EXPECT_NE(make()->id(), make()->id());
}

} // namespace
} // namespace orvel
