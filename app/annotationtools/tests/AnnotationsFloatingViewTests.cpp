/*
 * Checks the floating annotation palette as a row and as a column: tooltips, the places and widths
 * of its parts, tints under selection and hover, what clicks report, and contrast against the
 * desktop. The tooltip tests differ in whether key settings are in the shared service container
 * when the palette is built. The tint and click tests use a palette inside a shown host window,
 * and judge painted colours by rendering a button into an image and taking its strongest pixel.
 */
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/controls/tests/ControlTestSupport.h"
#include "app/core/settings/AnnotationModes.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "OrvelUI/appearance/Contrast.h"
#include "Platform/container/ServiceContainer.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace orvel;

namespace {

struct ToolTipCase {
    AnnotationMode mode;
    std::optional<KeyCombo> stored;
    const char* toolTip;
};

// Each tool's key as stored, or none; the tooltip names it as the desktop's
// own shortcuts do.
const ToolTipCase toolTipCases[] = {
    {AnnotationMode::arrow, KeyCombo(HotKeyChar::a, {}), "Arrow  |  A"},
    {AnnotationMode::rectangle, std::nullopt, "Rectangle"},
    {AnnotationMode::pen, KeyCombo(HotKeyChar::p, ModifierFlag::shift), "Pen  |  Shift+P"},
    {AnnotationMode::text, KeyCombo(HotKeyChar::t, ModifierFlag::command), "Text  |  Ctrl+T"},
    {AnnotationMode::credentials, std::nullopt, "Blur"},
    {AnnotationMode::highlight, KeyCombo(HotKeyChar::h, ModifierFlag::option | ModifierFlag::shift),
     "Highlight  |  Alt+Shift+H"},
    {AnnotationMode::number, KeyCombo(HotKeyChar::one, {}), "Number  |  1"},
};

// There is no shared set-up because the two tests need different containers: one with key
// settings, one empty. Emptying afterwards keeps the stored keys from reaching later tests.
class PaletteToolTipsTest : public ::testing::Test {
protected:
    void TearDown() override { ServiceContainer::shared().removeAll(); }
};

TEST_F(PaletteToolTipsTest, EachToolShowsItsTitleAndItsStoredKey)
{
    ServiceContainer& container = ServiceContainer::shared();
    container.removeAll();
    container.registerType<LogService, orvel::testing::RecordingLog>(QStringLiteral("logService"));
    const auto settings = orvel::testing::registerHotKeySettings();
    // Rows without a key are written too, so a key these settings may already hold for that tool
    // can't appear in its tooltip.
    for (const ToolTipCase& row : toolTipCases)
        settings->setKeyCombo(row.stored, AnnotationModes::shortcutKey(row.mode));

    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const AnnotationsFloatingView palette(orientation);
        for (const ToolTipCase& row : toolTipCases)
            EXPECT_EQ(palette.toolButton(row.mode)->toolTip(), QString::fromUtf8(row.toolTip))
                << AnnotationModes::title(row.mode).toStdString() << " in orientation " << orientation;
    }
}

TEST_F(PaletteToolTipsTest, WithoutTheKeySettingsEachToolShowsItsTitleAlone)
{
    ServiceContainer::shared().removeAll();
    const AnnotationsFloatingView palette(Qt::Horizontal);
    for (const ToolTipCase& row : toolTipCases)
        EXPECT_EQ(palette.toolButton(row.mode)->toolTip(), AnnotationModes::title(row.mode));
    // The loop takes its expected text from AnnotationModes::title and would accept whatever that
    // returns; this literal pins one title whose wording differs from its mode's name.
    EXPECT_EQ(palette.toolButton(AnnotationMode::credentials)->toolTip(), QStringLiteral("Blur"));
}

} // namespace

namespace {

using orvel::testing::HostWindow;
using orvel::testing::isNear;

// The colour a tool button paints its picture in: its most opaque pixel,
// painted on nothing, without its coverage.
QColor pictureColour(AnnotationsButton& button)
{
    QImage shown(button.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn onto it.
    shown.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, so the button's background fill does not
    // get into the image and pass for the picture.
    button.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    QColor strongest(Qt::transparent);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Strictly greater keeps the first of equally opaque pixels. If nothing was painted,
            // strongest stays transparent black and turns into opaque black below, which matches
            // neither white nor the yellows the callers expect.
            if (pixel.alpha() > strongest.alpha())
                strongest = pixel;
        }
    }
    strongest.setAlpha(255);
    return strongest;
}

// Where each part of the palette stands along its length, in order.
QList<QWidget*> inOrderAlong(const AnnotationsFloatingView& palette)
{
    QList<QWidget*> parts{palette.roundView()};
    for (AnnotationsButton* button : palette.toolButtons())
        parts.append(button);
    const bool horizontal = palette.orientation() == Qt::Horizontal;
    std::sort(parts.begin(), parts.end(), [horizontal](QWidget* a, QWidget* b) {
        return horizontal ? a->x() < b->x() : a->y() < b->y();
    });
    return parts;
}

struct RecordingPaletteDelegate final : QObject, AnnotationsFloatingViewDelegate {
    void annotationModeSelected(AnnotationMode mode) override { modes.push_back(mode); }
    void annotationColorSelected(const AnnotationColor& color) override { colors.push_back(color); }
    std::vector<AnnotationMode> modes;
    std::vector<AnnotationColor> colors;
};

const std::vector<AnnotationMode> paletteOrder{
    AnnotationMode::arrow, AnnotationMode::pen,       AnnotationMode::rectangle, AnnotationMode::text,
    AnnotationMode::credentials, AnnotationMode::highlight, AnnotationMode::number,
};

TEST(AnnotationsFloatingViewLayout, TheSwatchLeadsARowAndEndsAColumnAroundTheToolsInPaletteOrder)
{
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        // Index among the eight sorted parts: 0 puts the swatch before the seven tools, 7 after
        // them.
        int swatchPosition;
    };
    for (const Case& each : {Case{Qt::Horizontal, QSize(255, 36), 0}, Case{Qt::Vertical, QSize(36, 235), 7}}) {
        SCOPED_TRACE(each.orientation == Qt::Horizontal ? "row" : "column");
        AnnotationsFloatingView palette(each.orientation);
        EXPECT_EQ(palette.sizeHint(), each.size);
        EXPECT_EQ(palette.size(), each.size);
        const QList<QWidget*> parts = inOrderAlong(palette);
        EXPECT_EQ(parts.indexOf(palette.roundView()), each.swatchPosition);
        std::vector<AnnotationMode> tools;
        for (QWidget* part : parts) {
            if (auto* button = qobject_cast<AnnotationsButton*>(part))
                tools.push_back(button->mode());
            EXPECT_TRUE(palette.rect().contains(part->geometry())) << "inside the capsule";
        }
        EXPECT_EQ(tools, paletteOrder);
        EXPECT_EQ(palette.roundView()->size(), QSize(23, 23));
        EXPECT_TRUE(palette.roundView()->isSelected()) << "the swatch always has its white ring";

        // 10 between tools, 15 between the tools and the swatch.
        const bool horizontal = each.orientation == Qt::Horizontal;
        for (qsizetype index = 1; index < parts.size(); ++index) {
            const QRect before = parts[index - 1]->geometry();
            const QRect after = parts[index]->geometry();
            const int gap = horizontal ? after.left() - before.right() - 1 : after.top() - before.bottom() - 1;
            // In a row the swatch is part 0, so the gap before part 1 is 15; in a column it is
            // part 7, so the gap before part 7 is.
            const bool besideSwatch = parts[index - 1] == palette.roundView() || parts[index] == palette.roundView();
            EXPECT_EQ(gap, besideSwatch ? 15 : 10) << "before part " << index;
        }
        if (!horizontal)
            EXPECT_EQ(parts.front()->y(), 15) << "a column starts 15 below its top";
    }
}

TEST(AnnotationsFloatingViewLayout, ToolsKeepTheirWidths)
{
    // These add up to 145. With the swatch's 23, six gaps of 10 and one of 15 that makes 243, so
    // the row's 255 leaves 12 for its two ends; changing a width here changes the expected row
    // size too.
    const std::pair<AnnotationMode, int> widths[] = {
        {AnnotationMode::arrow, 19},       {AnnotationMode::pen, 21},       {AnnotationMode::rectangle, 21},
        {AnnotationMode::text, 21},        {AnnotationMode::credentials, 21}, {AnnotationMode::highlight, 24},
        {AnnotationMode::number, 18},
    };
    const AnnotationsFloatingView palette(Qt::Horizontal);
    for (const auto& [mode, width] : widths)
        EXPECT_EQ(palette.toolButton(mode)->width(), width) << AnnotationModes::title(mode).toStdString();
}

// Holds a palette in a window that is already shown, so that hover and click positions can be
// mapped. The window is the palette's parent and deletes it, so the pointer must not be deleted
// here.
class AnnotationsFloatingViewTints : public ::testing::Test {
protected:
    void SetUp() override
    {
        palette = new AnnotationsFloatingView(Qt::Horizontal, &window);
        palette->move(20, 20);
        window.showAndWait();
    }

    QPoint centreOf(AnnotationMode mode) const
    {
        const QWidget& button = *palette->toolButton(mode);
        return button.mapTo(&window, button.rect().center());
    }

    HostWindow window{QSize(300, 80)};
    AnnotationsFloatingView* palette = nullptr;
};

TEST_F(AnnotationsFloatingViewTints, TheSelectedToolIsHighlightedAndOthersPaleUnderThePointer)
{
    palette->selectAnnotationMode(AnnotationMode::pen);
    for (AnnotationsButton* button : palette->toolButtons()) {
        SCOPED_TRACE(AnnotationModes::title(button->mode()).toStdString());
        const bool isPen = button->mode() == AnnotationMode::pen;
        EXPECT_EQ(button->isSelected(), isPen);
        EXPECT_TRUE(isNear(pictureColour(*button), isPen ? QColor(249, 213, 73) : QColor(Qt::white)))
            << pictureColour(*button);
    }
    EXPECT_EQ(palette->selectedMode(), AnnotationMode::pen);

    // Unselected tools take another tint under the pointer, so this shows that selection wins over
    // hover.
    window.hover(centreOf(AnnotationMode::pen));
    EXPECT_EQ(palette->toolButton(AnnotationMode::pen)->tintColor(), QColor(249, 213, 73)) << "kept under the pointer";

    window.hover(centreOf(AnnotationMode::text));
    AnnotationsButton& text = *palette->toolButton(AnnotationMode::text);
    // This tint is laid over the white picture at 30 percent: red and green stay 255 and blue
    // falls to 255 * 0.7 = 178.5, hence the 178 below, with a tolerance of 3 for rounding.
    EXPECT_EQ(text.tintColor(), QColor::fromRgbF(1, 1, 0, 0.3f));
    EXPECT_TRUE(isNear(pictureColour(text), QColor(255, 255, 178), 3)) << "white paled by the yellow: "
                                                                          << pictureColour(text);
    window.hoverAway();
    EXPECT_TRUE(isNear(pictureColour(text), Qt::white));

    palette->selectAnnotationMode(AnnotationMode::number);
    EXPECT_FALSE(palette->toolButton(AnnotationMode::pen)->isSelected());
    EXPECT_EQ(palette->selectedMode(), AnnotationMode::number);
}

TEST_F(AnnotationsFloatingViewTints, ResetWhitensEveryToolButKeepsTheSelection)
{
    palette->selectAnnotationMode(AnnotationMode::highlight);
    // Tint and selection are separate state: this changes how the buttons are painted and leaves
    // selectedMode alone.
    palette->resetButtonTints();
    for (AnnotationsButton* button : palette->toolButtons())
        EXPECT_TRUE(isNear(pictureColour(*button), Qt::white)) << AnnotationModes::title(button->mode()).toStdString();
    EXPECT_EQ(palette->selectedMode(), AnnotationMode::highlight);

    // Hover goes by selection, not by the current tint, so the whitened button neither pales nor
    // turns yellow again.
    window.hover(centreOf(AnnotationMode::highlight));
    EXPECT_EQ(palette->toolButton(AnnotationMode::highlight)->tintColor(), QColor(Qt::white))
        << "a selected tool does not pale under the pointer";
    window.hoverAway();
}

TEST_F(AnnotationsFloatingViewTints, ClicksReportTheToolAndOpenThePickerButMarkNothing)
{
    RecordingPaletteDelegate delegate;
    palette->setDelegate(&delegate);
    int pickerPresses = 0;
    palette->colorPickerPressed = [&] { ++pickerPresses; };

    // Number is the last tool in the row and arrow the first, so the recorded order is that of the
    // clicks, not of the buttons.
    for (AnnotationMode mode : {AnnotationMode::number, AnnotationMode::arrow})
        window.click(centreOf(mode));
    EXPECT_EQ(delegate.modes, (std::vector{AnnotationMode::number, AnnotationMode::arrow}));
    EXPECT_EQ(palette->selectedMode(), std::nullopt) << "the host marks the tool";

    // The swatch takes a separate path: its press runs the colorPickerPressed callback, and the
    // delegate gets no colour.
    const QWidget& swatch = *palette->roundView();
    window.click(swatch.mapTo(&window, swatch.rect().center()));
    EXPECT_EQ(pickerPresses, 1);
    EXPECT_TRUE(delegate.colors.empty()) << "the palette never chooses a colour itself";
}

TEST(AnnotationsFloatingViewPlate, ToolsStandOutFromThePlateInBothLooksOverAnyDesktop)
{
    // The plate lets a fifth of the desktop through; white and highlighted
    // pictures must still stand out as controls do (3:1).
    const std::pair<const char*, QPalette> looks[] = {
        {"light", orvel::testing::lightPalette()},
        {"dark", orvel::testing::darkPalette()},
    };
    for (const auto& [name, look] : looks) {
        AnnotationsFloatingView palette(Qt::Horizontal);
        palette.setPalette(look);
        const QColor plate = AnnotationsPlate::color(palette);
        // The blend below uses 0.8 and 0.2 as fixed weights, so it is right just as long as the
        // plate keeps this opacity.
        EXPECT_FLOAT_EQ(plate.alphaF(), 0.8f);
        // White and black are the extremes: for another desktop colour, each blended channel lies
        // between these two results.
        for (const QColor desktop : {QColor(Qt::white), QColor(Qt::black)}) {
            // For example, a plate channel of 0.5 is seen as 0.5 * 0.8 + 0.2 = 0.6 over white and
            // as 0.4 over black.
            const QColor seen = QColor::fromRgbF(plate.redF() * 0.8f + desktop.redF() * 0.2f,
                                                 plate.greenF() * 0.8f + desktop.greenF() * 0.2f,
                                                 plate.blueF() * 0.8f + desktop.blueF() * 0.2f);
            for (const QColor picture : {AnnotationsButton::normalTint(), AnnotationsButton::selectedTint()}) {
                EXPECT_GE(contrastRatio(picture, seen), 3.0)
                    << name << " look, picture " << picture << " over a desktop of " << desktop;
            }
        }
    }
}

} // namespace
