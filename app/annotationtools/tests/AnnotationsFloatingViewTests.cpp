#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/settings/AnnotationModes.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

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

class PaletteToolTipsTest : public ::testing::Test {
protected:
    void TearDown() override { ServiceContainer::shared().removeAll(); }
};

TEST_F(PaletteToolTipsTest, EachToolShowsItsTitleAndItsStoredKey)
{
    ServiceContainer& container = ServiceContainer::shared();
    container.removeAll();
    container.registerType<LogService, orvel::testing::RecordingLog>(QStringLiteral("logService"));
    container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
    const auto settings = container.resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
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
    EXPECT_EQ(palette.toolButton(AnnotationMode::credentials)->toolTip(), QStringLiteral("Blur"));
}

} // namespace
