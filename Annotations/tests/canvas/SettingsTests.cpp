#include "Annotations/canvas/settings/Settings.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace orvel::annotations {
namespace {

TEST(CanvasSettingsTest, AFreshCanvasHasTheArrowInOrangeSolidObfuscationAndBoldThirtyPointText)
{
    // Can be const throughout these tests, because the setters and report methods are const too.
    const Settings settings;
    EXPECT_TRUE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), CanvasItemType::arrow);
    EXPECT_EQ(settings.createColorSubject().value(), ModelColor(1.0, 74.0 / 255, 1.0 / 255, 1.0));
    EXPECT_FALSE(settings.obfuscateType().value().isImagePattern());
    // Starting from the empty style means the comparison also demands that a new canvas sets no
    // field besides the font's name and size.
    TextParams boldThirty = TextParams::empty();
    boldThirty.fontName = QStringLiteral("HelveticaNeue-Bold");
    boldThirty.fontSize = 30.0;
    EXPECT_EQ(settings.textStyleSubject().value(), boldThirty);
}

TEST(CanvasSettingsTest, SettersSendEveryValueAsItIsEvenRepeatsAndNoTool)
{
    const Settings settings;
    std::vector<std::optional<CanvasItemType>> tools;
    std::vector<ModelColor> colors;
    // Declared after the vectors, so it is destroyed before them and no sink outlives the vector
    // it writes to.
    CancellableSet subscriptions;
    // Subscribing delivers the current tool straight away, which is why the expected list opens
    // with the arrow before any setter has run.
    subscriptions += settings.currentAnnotationTypeSubject().sink([&](const auto& tool) { tools.push_back(tool); });
    subscriptions += settings.createColorSubject().sink([&](const ModelColor& color) { colors.push_back(color); });

    // An empty optional means that no tool is active, and it is passed on like any other value.
    settings.setCurrentAnnotationType(std::nullopt);
    settings.setCurrentAnnotationType(CanvasItemType::pen);
    settings.setCurrentAnnotationType(CanvasItemType::pen);
    settings.setColor(ModelColors::violet);
    settings.setColor(ModelColors::violet);

    // One value on subscribing plus three setter calls make four entries; the repeated pen is not
    // filtered out.
    const std::vector<std::optional<CanvasItemType>> expectedTools{CanvasItemType::arrow, std::nullopt,
                                                                   CanvasItemType::pen, CanvasItemType::pen};
    EXPECT_EQ(tools, expectedTools);
    EXPECT_EQ(colors, std::vector<ModelColor>({ModelColors::orange, ModelColors::violet, ModelColors::violet}));
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), CanvasItemType::pen);
}

TEST(CanvasSettingsTest, ObfuscateTypesCompareByKindOnly)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The images differ in both size and colour, and the two types are still equal.
    EXPECT_EQ(ObfuscateType::imagePattern(red), ObfuscateType::imagePattern(blue));
    EXPECT_EQ(ObfuscateType::solid(), ObfuscateType::solid());
    EXPECT_NE(ObfuscateType::imagePattern(red), ObfuscateType::solid());

    // So a subscriber that drops repeats ignores a second image.
    const Settings settings;
    std::vector<QImage> received;
    // The sink gets the initial solid type, then red. Blue equals red by kind, so removeDuplicates
    // drops it and two entries remain.
    const Cancellable subscription = settings.obfuscateType().publisher().removeDuplicates().sink(
        [&](const ObfuscateType& type) { received.push_back(type.image()); });
    settings.setObfuscateType(ObfuscateType::imagePattern(red));
    settings.setObfuscateType(ObfuscateType::imagePattern(blue));
    ASSERT_EQ(received.size(), 2u);
    // The solid type carries a null image.
    EXPECT_TRUE(received[0].isNull());
    EXPECT_EQ(received[1], red);
}

TEST(CanvasSettingsTest, CanvasReportsReachOnlyTheHostsListeningAtThatMoment)
{
    const Settings settings;
    // Sent before anyone listens, so these two values are lost for good and must not be replayed
    // on subscribing.
    settings.reportTextViewIsEditing(true);
    settings.reportEmojiPickerIsPresented(true);

    std::vector<bool> editing;
    std::vector<bool> picker;
    CancellableSet subscriptions;
    subscriptions += settings.textViewIsEditingPublisher().sink([&](bool value) { editing.push_back(value); });
    subscriptions += settings.emojiPickerIsPresentedPublisher().sink([&](bool value) { picker.push_back(value); });
    EXPECT_TRUE(editing.empty());
    EXPECT_TRUE(picker.empty());

    // Differs from the earlier true, so a replayed report would show up as an extra entry in the
    // list.
    settings.reportTextViewIsEditing(false);
    // Repeats the earlier value on purpose: it must still arrive, and exactly once.
    settings.reportEmojiPickerIsPresented(true);
    EXPECT_EQ(editing, std::vector<bool>{false});
    EXPECT_EQ(picker, std::vector<bool>{true});
}

} // namespace
} // namespace orvel::annotations
