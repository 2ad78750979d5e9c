/*
 * Checks how a selection takes the shape of a preset, how the presets are titled and offered in a
 * menu, and which choice outlives a run of the app. The fitting tests pass plain rectangles to
 * static functions and need no services. The menu tests read the checked items and then trigger
 * one to see what is reported back. The last test builds the settings service twice, with the
 * standard defaults reset in between, to act as two runs.
 */
#include "app/capture/PresetsMenuManager.h"
#include "app/capture/SelectionPresetProcessor.h"
#include "app/capture/SelectionPresetService.h"
#include "app/capture/SelectionPresets.h"
#include "app/core/settings/Settings.h"
#include "app/testing/SettingsAsFound.h"

#include "Platform/defaults/UserDefaults.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace orvel {
namespace {

const QRectF screen(0, 0, 1440, 900);

struct FrameCase {
    const char* name;
    SelectionPresetType preset;
    bool fitByHeight;
    QRectF selection;
    QRectF frame;
};

TEST(SelectionPresetProcessor, KeepsTheSelectionsHeightWhereItFitsElseFitsTheScreen)
{
    // At height 300, 16:9 is 533 wide, and centred on x 300 it starts at 33.5. On the full screen
    // 900 high would need 1600 of the 1440 points, so the width is kept: 1440 * 9 / 16 = 810, with
    // 45 free above and below. By width, 90 gives a height of 160 centred on y 250. The two
    // presets without a ratio leave the selection alone.
    const FrameCase cases[] = {
        {"16:9 by height", SelectionPresetType::p_16_9, true, {100, 100, 400, 300}, {33.5, 100, 533, 300}},
        {"16:9 on the full screen", SelectionPresetType::p_16_9, true, screen, {0, 45, 1440, 810}},
        {"9:16 by width", SelectionPresetType::p_9_16, false, {100, 100, 90, 300}, {100, 170, 90, 160}},
        {"1:1 by height", SelectionPresetType::p_1_1, true, {100, 100, 400, 300}, {150, 100, 300, 300}},
        {"freeform", SelectionPresetType::freeform, true, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"full screen", SelectionPresetType::fullScreen, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(SelectionPresetProcessor::frame(c.preset, c.fitByHeight, c.selection, screen), c.frame) << c.name;
}

TEST(SelectionPresetProcessor, TheLargestFitIsCentredInWholeSteps)
{
    // A height of 900 holds 56 whole steps of 16, so the fit is 56 * 9 = 504 by 56 * 16 = 896,
    // with 468 and 2 points left over on each side.
    EXPECT_EQ(SelectionPresetProcessor::largestFit(9, 16, screen), QRectF(468, 2, 504, 896));
    // Not even one step of 16 fits into a width of 15, and the bounds come back unchanged, as they
    // do for a ratio with a zero below.
    EXPECT_EQ(SelectionPresetProcessor::largestFit(16, 9, QRectF(10, 10, 15, 100)), QRectF(10, 10, 15, 100));
    EXPECT_EQ(SelectionPresetProcessor::largestFit(0, 9, screen), screen);
}

TEST(SelectionPresets, TitlesAndRatios)
{
    QStringList titles;
    for (const SelectionPresetType preset : SelectionPresets::allPresets)
        titles.append(SelectionPresets::title(preset));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Freeform"), QStringLiteral("Fullscreen"),
                                   QStringLiteral("9:16 - TikTok/Instagram Stories"),
                                   QStringLiteral("1:1 - Instagram Post"), QStringLiteral("16:9 - Youtube Video")}));
    EXPECT_EQ(SelectionPresets::ratio(SelectionPresetType::p_9_16), (AspectRatio{9, 16}));
    EXPECT_EQ(SelectionPresets::ratio(SelectionPresetType::fullScreen), std::nullopt);
    EXPECT_EQ(SelectionPresets::name(SelectionPresetType::p_16_9), QStringLiteral("p_16_9"));
}

QStringList checkedTitles(const QMenu& menu)
{
    QStringList checked;
    for (const QAction* item : menu.actions()) {
        if (item->isChecked())
            checked.append(item->text());
    }
    return checked;
}

TEST(PresetsMenuManager, ChecksTheSelectedPresetAndReportsTheChosenOne)
{
    PresetsMenuManager manager;
    std::vector<SelectionPresetType> chosen;
    manager.setSelectedPresetAction([&](SelectionPresetType preset) { chosen.push_back(preset); });

    // The menu comes back as a bare pointer, and the test takes ownership of it.
    std::unique_ptr<QMenu> none(manager.menu(SelectionPresets::allPresets, std::nullopt));
    EXPECT_EQ(none->title(), QStringLiteral("Presets"));
    EXPECT_EQ(none->actions().size(), 5);
    EXPECT_TRUE(checkedTitles(*none).isEmpty());

    std::unique_ptr<QMenu> menu(manager.menu(SelectionPresets::allPresets, SelectionPresetType::p_1_1));
    EXPECT_EQ(checkedTitles(*menu), QStringList{QStringLiteral("1:1 - Instagram Post")});
    // Items follow the order of allPresets, so index 2 is 9:16. The chosen preset is reported even
    // though the menu was built with another one checked.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(chosen, std::vector{SelectionPresetType::p_9_16});

    // An action the manager did not make carries no preset: it is named on the standard output and
    // the callback is not run.
    QAction stranger(QStringLiteral("Stranger"));
    ::testing::internal::CaptureStdout();
    manager.itemPressed(&stranger);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Incorrect menu item Stranger. Doesn't contain id\n");
    EXPECT_EQ(chosen.size(), 1u);
}

TEST(SelectionPresetsManager, StartsFreeAndKeepsTheChosenPresetAcrossRuns)
{
    // The kept preset would shape the selections of later tests.
    const testing::SettingsAsFound settingsAtStart;
    ServiceContainer::shared().removeAll();
    ServiceContainer::shared().registerService<SettingsService>(QStringLiteral("settingsService"), [] {
        return std::make_shared<Settings>(QStringLiteral("https://example.invalid"));
    });
    SelectionPresetsManager manager;
    EXPECT_EQ(manager.currentPresetType(), SelectionPresetType::freeform);
    manager.setKeptPresetType(SelectionPresetType::p_16_9);
    // Keeping a preset leaves the current one as it is; the two are separate values.
    EXPECT_EQ(manager.currentPresetType(), SelectionPresetType::freeform);

    // New defaults and a new Settings object mean that the preset read below must come from what
    // was stored, not from an object of the first half.
    UserDefaults::resetStandard();
    ServiceContainer::shared().removeAll();
    ServiceContainer::shared().registerService<SettingsService>(QStringLiteral("settingsService"), [] {
        return std::make_shared<Settings>(QStringLiteral("https://example.invalid"));
    });
    EXPECT_EQ(SelectionPresetsManager().keptPresetType(), SelectionPresetType::p_16_9);
    ServiceContainer::shared().removeAll();
}

} // namespace
} // namespace orvel
