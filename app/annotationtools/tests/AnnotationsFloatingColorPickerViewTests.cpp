/*
 * Checks how the floating colour picker lays out its swatches, selects by id, reports a press and
 * closes on clicks outside it. The fixture puts a recording log into the shared service container
 * before a test and empties the container afterwards, so a press can be checked in the log as well
 * as at the delegate. Tests that click put the picker in a host window and show it first, then map
 * swatch centres into that window's coordinates.
 */
#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/controls/tests/ControlTestSupport.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;

namespace {

// Keeps the colours in the order they arrive, repeats included, so comparing the whole list also
// shows that one click gives one call.
struct RecordingPickerDelegate final : QObject, AnnotationsFloatingColorPickerViewDelegate {
    void colorPickerColorSelected(const AnnotationColor& color) override { colors.push_back(color); }
    std::vector<AnnotationColor> colors;
};

class FloatingColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), log);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    static QPoint centreIn(const QWidget& window, const QWidget& view)
    {
        return view.mapTo(&window, view.rect().center());
    }

    const std::vector<AnnotationColor>& palette = AnnotationColorsHelper::defaultColors();
    std::shared_ptr<orvel::testing::RecordingLog> log = std::make_shared<orvel::testing::RecordingLog>();
};

TEST_F(FloatingColorPickerTest, SwatchesStandCentredSevenApartInEitherDirection)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(orientation == Qt::Horizontal ? "row" : "column");
        AnnotationsFloatingColorPickerView picker(palette, orientation);
        picker.setAnnotationColors(palette);
        // Five swatches of 23 and four gaps of 7 take 115 + 28 = 143, which leaves 19 of the 162
        // for the two ends; across, 36 - 23 leaves 13.
        EXPECT_EQ(picker.sizeHint(), orientation == Qt::Horizontal ? QSize(162, 36) : QSize(36, 162));
        const QList<AnnotationsColorView*> swatches = picker.findChildren<AnnotationsColorView*>();
        // The constructor got the palette and setAnnotationColors got it again, so old swatches
        // left as children would make ten here.
        ASSERT_EQ(swatches.size(), 5) << "a second list replaces the first";
        QRect covered;
        for (int index = 0; index < 5; ++index) {
            const AnnotationsColorView& swatch = *picker.swatch(index);
            EXPECT_EQ(swatch.size(), QSize(23, 23));
            EXPECT_EQ(swatch.color(), toQColor(palette[std::size_t(index)].color));
            EXPECT_FALSE(swatch.isSelected());
            if (index > 0) {
                const QRect before = picker.swatch(index - 1)->geometry();
                // QRect::right() and bottom() name the last pixel inside, hence the extra 1: a
                // swatch at 0 ends at 22, and the next at 30 gives 30 - 22 - 1 = 7.
                EXPECT_EQ(orientation == Qt::Horizontal ? swatch.x() - before.right() - 1 : swatch.y() - before.bottom() - 1,
                          7);
            }
            covered |= swatch.geometry();
        }
        // The spare 19 and 13 pixels are odd and can't be split evenly, so the centres may differ
        // by one.
        EXPECT_LE(std::abs(covered.center().x() - picker.rect().center().x()), 1);
        EXPECT_LE(std::abs(covered.center().y() - picker.rect().center().y()), 1);
    }
}

TEST_F(FloatingColorPickerTest, SelectingGoesByIdAndAnUnknownIdKeepsTheRing)
{
    AnnotationsFloatingColorPickerView picker(palette, Qt::Horizontal);
    picker.selectColor(palette[1]);
    EXPECT_EQ(picker.selectedColor(), palette[1]);

    picker.selectColor({3, ModelColors::orange, HotKeyChar::one});
    EXPECT_EQ(picker.selectedColor(), palette[3]) << "the entry with id 3, whatever the colour asked";
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(picker.swatch(index)->isSelected(), index == 3);

    // No entry has id 9, so the earlier choice stays instead of being cleared.
    picker.selectColor({9, ModelColors::violet, HotKeyChar::five});
    EXPECT_EQ(picker.selectedColor(), palette[3]);
}

TEST_F(FloatingColorPickerTest, APressedSwatchIsLoggedAndReportedButNotRinged)
{
    HostWindow window(QSize(220, 80));
    auto* picker = new AnnotationsFloatingColorPickerView(palette, Qt::Horizontal, &window);
    picker->move(20, 20);
    RecordingPickerDelegate delegate;
    picker->setDelegate(&delegate);
    window.showAndWait();

    window.click(centreIn(window, *picker->swatch(2)));
    EXPECT_EQ(delegate.colors, std::vector{palette[2]});
    EXPECT_EQ(picker->selectedColor(), std::nullopt) << "the host rings the colour";
    EXPECT_TRUE(log->messages().contains(QStringLiteral("Color selected = ") + description(palette[2])))
        << log->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(description(palette[2]).contains(QStringLiteral("id: 2")));
}

TEST_F(FloatingColorPickerTest, AClickElsewhereHidesItUnlessItLandsOnAnIgnoredView)
{
    HostWindow window(QSize(400, 120));
    auto* picker = new AnnotationsFloatingColorPickerView(palette, Qt::Horizontal, &window);
    picker->move(20, 20);
    auto* palettePlace = new QWidget(&window);
    palettePlace->setGeometry(220, 20, 100, 36);
    window.showAndWait();

    // The picker spans x 20 to 181 and y 20 to 55, and the other view x 220 to 319 on the same
    // rows, so (300, 100) is below both.
    window.click(QPoint(300, 100));
    EXPECT_TRUE(picker->isVisible()) << "nothing closes it until the host asks";

    picker->addCloseOnOutsideClick({palettePlace});
    window.click(centreIn(window, *picker->swatch(0)));
    window.click(centreIn(window, *palettePlace));
    EXPECT_TRUE(picker->isVisible());
    window.click(QPoint(300, 100));
    EXPECT_FALSE(picker->isVisible());

    // The last click hid the picker, so it is shown again; the same click must now leave it open.
    picker->show();
    picker->removeCloseOnOutsideClick();
    window.click(QPoint(300, 100));
    EXPECT_TRUE(picker->isVisible());
}

} // namespace
