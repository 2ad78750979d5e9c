/*
 * Checks the annotation palette as plain data, from the stored colour to the item that a swatch
 * shows. The palette from AnnotationColorsHelper is compared with a table of 8-bit colours and
 * keys, and ColorPickerItem::from is checked to carry over the colour and to turn the key into its
 * label. No window or service is needed.
 */
#include "app/annotationtools/AnnotationColor.h"
#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/ColorPickerItem.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AnnotationColor, IsAPlainValueComparedByIdColourAndKey)
{
    const AnnotationColor orange{0, ModelColor{1.0, 0.5, 0.0, 1.0}, HotKeyChar::one};
    AnnotationColor copy = orange;
    EXPECT_EQ(copy, orange);

    // Each variant differs from orange in one field, so an equality that left out a field would
    // fail on that row.
    const AnnotationColor variants[] = {
        {1, orange.color, orange.hotkey},
        {0, ModelColor{1.0, 0.5, 0.0, 0.5}, orange.hotkey},
        {0, orange.color, HotKeyChar::two},
    };
    for (const AnnotationColor& variant : variants)
        EXPECT_NE(variant, orange);

    // If the copy shared its colour with the original, the 0.25 would show up there in place of
    // 1.0.
    copy.color = ModelColor{1.0, 0.5, 0.0, 0.25};
    EXPECT_EQ(orange.color.alpha(), 1.0) << "a copy owns its colour";
}

TEST(AnnotationColorsHelper, FiveColoursInOrderWithTheirKeys)
{
    struct Entry {
        int red, green, blue;
        HotKeyChar key;
        const char* label;
    };
    const Entry expected[] = {
        {255, 74, 1, HotKeyChar::one, "1"},     // orange
        {255, 196, 62, HotKeyChar::two, "2"},   // yellow
        {19, 208, 171, HotKeyChar::three, "3"}, // green
        {252, 28, 116, HotKeyChar::four, "4"},  // fuschia
        {96, 97, 237, HotKeyChar::five, "5"},   // violet
    };
    const std::vector<AnnotationColor>& palette = AnnotationColorsHelper::defaultColors();
    // Stops here on a size mismatch, because the loop would otherwise index past the end of the
    // table.
    ASSERT_EQ(palette.size(), std::size(expected));
    for (int position = 0; position < int(palette.size()); ++position) {
        SCOPED_TRACE(position);
        const AnnotationColor& entry = palette[std::size_t(position)];
        const Entry& row = expected[position];
        EXPECT_EQ(entry.id, position);
        // Components are stored as fractions of 255, so the 74 of orange is about 0.29, at full
        // opacity.
        EXPECT_EQ(entry.color, ModelColor(row.red / 255.0, row.green / 255.0, row.blue / 255.0, 1.0));
        EXPECT_EQ(entry.hotkey, row.key);
        const ColorPickerItem item = ColorPickerItem::from(entry);
        EXPECT_EQ(item.hotKeyString, QLatin1String(row.label));
        // QColor compares the colour model along with the components, so both sides are brought to
        // RGB first.
        EXPECT_EQ(item.color.toRgb(), QColor(row.red, row.green, row.blue).toRgb());
    }
    EXPECT_EQ(&AnnotationColorsHelper::defaultColors(), &palette) << "made once and shared";
}

TEST(ColorPickerItem, TakesTheExactColourAndTheKeysLabel)
{
    const ColorPickerItem orange = ColorPickerItem::from(AnnotationColorsHelper::defaultColors().front());
    EXPECT_FLOAT_EQ(orange.color.redF(), 1.0f);
    EXPECT_FLOAT_EQ(orange.color.greenF(), 74.0f / 255.0f);
    EXPECT_FLOAT_EQ(orange.color.blueF(), 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(orange.color.alphaF(), 1.0f);
    EXPECT_EQ(orange.hotKeyString, QStringLiteral("1"));

    // The label is the entry's own key, whatever its position.
    const ColorPickerItem lettered = ColorPickerItem::from({0, ModelColors::violet, HotKeyChar::k});
    EXPECT_EQ(lettered.hotKeyString, QStringLiteral("k"));
    EXPECT_EQ(ColorPickerItem::from({0, ModelColors::violet, HotKeyChar::return_}).hotKeyString,
              HotKeyChars::displayName(HotKeyChar::return_));
}
