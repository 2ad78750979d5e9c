/*
 * Checks with plain numbers, no widget involved, how the editor's controls and image are placed in
 * a window. A layout is built from the palette's width and a flag for the third button; its widths
 * decide the mode for a window size, the mode decides the bar's frame, and the colour picker is
 * placed from that frame. The expected values hang together, so a changed button width or margin
 * moves numbers in several tests.
 */
#include "app/editor/view/ImageEditorMainViewLayout.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Mode = ImageEditorMainViewMode;

TEST(ImageEditorMainViewLayoutTest, WidthsFollowTheButtonsAfterThePalette)
{
    // A palette 200 wide: 60 + 226 + 12 + 34 with two buttons, 90 + 226 + 15 + 34 with three.
    const ImageEditorMainViewLayout two(200, false);
    // The third button adds 30 to the first term and 3 to the third, so both widths grow by 33:
    // 332 to 365 and 86 to 119.
    const ImageEditorMainViewLayout three(200, true);
    EXPECT_EQ(two.fullWidth(), 332);
    EXPECT_EQ(two.minimum(), 86);
    EXPECT_EQ(three.fullWidth(), 365);
    EXPECT_EQ(three.minimum(), 119);
}

TEST(ImageEditorMainViewLayoutTest, ModeForSize)
{
    struct Case {
        bool experimental;
        QSize size;
        Mode mode;
    };
    // Full starts at the full width plus 20: 332 + 20 = 352 and 365 + 20 = 385, one less being
    // small. The minimum counts for height as well as width, so 400 × 85 has no controls although
    // it is wide enough for the whole bar.
    const Case cases[] = {
        {false, {352, 300}, Mode::full},
        {false, {351, 300}, Mode::small},
        {false, {86, 86}, Mode::small},
        {false, {400, 85}, Mode::noControls},
        {false, {85, 400}, Mode::noControls},
        {true, {385, 300}, Mode::full},
        {true, {384, 300}, Mode::small},
        {true, {352, 118}, Mode::noControls},
    };
    for (const Case& c : cases) {
        const ImageEditorMainViewLayout layout(200, c.experimental);
        EXPECT_EQ(layout.mode(c.size), c.mode) << c.size.width() << " x " << c.size.height() << " experimental "
                                               << c.experimental;
    }
}

TEST(ImageEditorMainViewLayoutTest, ControlBarFramePerMode)
{
    const ImageEditorMainViewLayout layout(200, false);
    // Full: x = (600 - 332) / 2 = 134 and y = 400 - 7 - 36 = 357. Small: 529 + 66 = 595 leaves 5
    // at the right, and y = 50 is the height of the undo and redo frame.
    const QSize size(600, 400);
    // Full: centred on the bottom edge, 7 above it.
    EXPECT_EQ(layout.controlBarFrame(Mode::full, size), QRect(134, 357, 332, 36));
    // Small: the two buttons in the top right corner, under the undo and redo buttons.
    EXPECT_EQ(layout.controlBarFrame(Mode::small, size), QRect(529, 50, 66, 30));
    EXPECT_TRUE(layout.controlBarFrame(Mode::noControls, size).isEmpty());
}

TEST(ImageEditorMainViewLayoutTest, FixedControlsHugTheirCorners)
{
    EXPECT_EQ(ImageEditorMainViewLayout::undoRedoFrame({600, 400}), QRect(490, 0, 100, 50));
    // 566 + 27 = 593 and 366 + 27 = 393, so 7 stay free at the right and at the bottom.
    EXPECT_EQ(ImageEditorMainViewLayout::ocrButtonFrame({600, 400}), QRect(566, 366, 27, 27));
}

TEST(ImageEditorMainViewLayoutTest, ColorPickerAboveThePaletteElseBelowTheBarElseNowhere)
{
    const QSize palette(200, 36);
    const QSize picker(36, 162);
    struct Case {
        const char* name;
        QRect bar;
        QRect bounds;
        std::optional<QRect> picker;
    };
    // The picker stands 29 in from the bar's left edge with a gap of 5: above at 357 - 5 - 162 =
    // 190, below at 10 + 36 + 5 = 51. In the last case above would be -17 and below would end at
    // 191 + 162 = 353, past 340.
    const Case cases[] = {
        {"room above", QRect(50, 357, 332, 36), QRect(0, 0, 600, 400), QRect(79, 190, 36, 162)},
        {"bar dragged to the top", QRect(50, 10, 332, 36), QRect(0, 0, 600, 400), QRect(79, 51, 36, 162)},
        {"room neither way", QRect(50, 150, 332, 36), QRect(0, 0, 600, 340), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageEditorMainViewLayout::colorPickerFrame(c.bar, palette, picker, c.bounds), c.picker) << c.name;
}

TEST(ImageEditorMainViewLayoutTest, RoomForAllControlsHoldsTheFullBarAndThePickerAboveIt)
{
    const QSize picker(36, 162);
    for (const bool experimental : {false, true}) {
        const ImageEditorMainViewLayout layout(200, experimental);
        const QSize room = layout.roomForAllControls(picker);
        EXPECT_EQ(layout.mode(room), Mode::full) << experimental;
        EXPECT_EQ(layout.mode(room - QSize(1, 0)), Mode::small) << experimental;
        const QRect bar = layout.controlBarFrame(Mode::full, room);
        EXPECT_TRUE(ImageEditorMainViewLayout::colorPickerFrame(bar, QSize(200, 36), picker, QRect(QPoint(), room)))
            << experimental;
        // A room one lower puts the bar one higher, so the picker's top would fall at -1, and
        // under the bar there are only 7.
        EXPECT_FALSE(ImageEditorMainViewLayout::colorPickerFrame(bar.translated(0, -1), QSize(200, 36), picker,
                                                                 QRect(QPoint(), room - QSize(0, 1))))
            << "no room to spare: " << experimental;
    }
}

TEST(ImageEditorMainViewLayoutTest, ImageFrameFitsAndCentres)
{
    struct Case {
        const char* name;
        QSize image;
        QSize bounds;
        // The bounds of the image's first layout.
        QSize firstBounds;
        QRect frame;
    };
    // The image keeps the scale of its first layout in proportion to the window, up to the largest
    // fit. For 100 × 50 first shown in 400 × 400, a window of 800 × 800 doubles it to 200 × 100 at
    // (300, 350); 200 × 200 halves it, and the spare 175 in height gives y = 87, rounded down.
    const Case cases[] = {
        {"wider image letter-boxed", {800, 400}, {400, 400}, {800, 400}, QRect(0, 100, 400, 200)},
        {"taller image pillar-boxed", {300, 600}, {400, 400}, {300, 600}, QRect(100, 0, 200, 400)},
        {"image that filled its window grows with it", {100, 50}, {400, 400}, {100, 50}, QRect(0, 100, 400, 200)},
        {"small image keeps its size at first", {100, 50}, {400, 400}, {400, 400}, QRect(150, 175, 100, 50)},
        {"large image fits at first too", {800, 400}, {400, 400}, {400, 400}, QRect(0, 100, 400, 200)},
        {"small image keeps its share of a grown window", {100, 50}, {800, 800}, {400, 400}, QRect(300, 350, 200, 100)},
        {"small image keeps its share of a shrunk window", {100, 50}, {200, 200}, {400, 400}, QRect(75, 87, 50, 25)},
        {"image never laid out takes the largest frame", {100, 50}, {400, 400}, {}, QRect(0, 100, 400, 200)},
        {"large image fits a grown window", {800, 400}, {800, 800}, {400, 400}, QRect(0, 200, 800, 400)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageEditorMainViewLayout::imageFrame(c.image, c.bounds, c.firstBounds), c.frame) << c.name;
}

} // namespace
} // namespace orvel
