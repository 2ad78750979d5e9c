/*
 * Checks the Screenshots settings tab: what its controls store, what a new form shows for a stored
 * value, and how the window's height follows the image format. JPEG enables the quality slider and
 * adds one row to the height, so those tests compare the window with two heights worked out once
 * for the file. The window outlives its forms, which is why its height and top edge are compared
 * across reselect() while controls are fetched again through tab(). Height changes are waited for
 * by polling, with an extra pause where a further change would be wrong.
 */
#include "app/settings/SettingsScreenshotsViewController.h"
#include "app/settings/SettingsTabbedViewController.h"

#include "SettingsTabTestSupport.h"

#include <QSlider>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::chooseWithPointer;
using testing::clickWithPointer;
using testing::processEventsFor;
using testing::processEventsUntil;
using testing::toggleWithPointer;
namespace XInput = testing::XInput;

// Worked out during static initialisation, before any test runs, so the function cannot depend on
// something a test sets up.
const int tabHeight = settingsTabFrameHeight(SettingsTab::screenshots);
const int jpegHeight = tabHeight + SettingsScreenshotsViewController::jpegQualityRowHeight;

// The settings window on its Screenshots tab, over the real settings of the
// test's home.
class SettingsScreenshotsTest
    : public testing::SettingsTabTest<SettingsScreenshotsViewController, SettingsTab::screenshots> {
protected:
    // Waits until the window has the height; false when it never gets it.
    bool heightBecomes(int height) const
    {
        // Returns as soon as the height matches once. It does not show that the height stays, so
        // callers that care pause and compare again.
        return processEventsUntil([&] { return m_window->height() == height; });
    }
    static std::optional<QString> stored(const char* key)
    {
        return UserDefaults::standard().value<QString>(QLatin1String(key));
    }
};

TEST_F(SettingsScreenshotsTest, ChoosingJPEGStoresItEnablesTheSliderAndGrowsTheWindowByItsRow)
{
    open();
    ASSERT_TRUE(heightBecomes(tabHeight));
    // Taken before the first change of format, as the reference for both growing and shrinking.
    const int top = m_window->geometry().top();
    EXPECT_EQ(tab().imageFormatPopupButton()->currentText(), QStringLiteral("PNG"));
    EXPECT_FALSE(tab().jpegSlider()->isEnabled());

    chooseWithPointer(tab().imageFormatPopupButton(), QStringLiteral("JPEG"));
    EXPECT_EQ(stored("imageFormat"), QStringLiteral("JPEG"));
    EXPECT_TRUE(tab().jpegSlider()->isEnabled());
    EXPECT_TRUE(heightBecomes(jpegHeight));
    EXPECT_EQ(m_window->geometry().top(), top) << "the window grows downwards";

    // The format chosen already changes nothing.
    chooseWithPointer(tab().imageFormatPopupButton(), QStringLiteral("JPEG"));
    // A second growth would arrive with later events and add another row, so the test lets them
    // run before comparing.
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(m_window->height(), jpegHeight);

    // A new form with JPEG stored keeps the taller window, and showing it
    // again does not grow the window further.
    for (int selection = 0; selection < 2; ++selection) {
        reselect();
        EXPECT_TRUE(heightBecomes(jpegHeight));
        // The wait above may succeed before a late resize is handled; the pause brings such a
        // resize out.
        processEventsFor(std::chrono::milliseconds(200));
        EXPECT_EQ(m_window->height(), jpegHeight);
        EXPECT_TRUE(tab().jpegSlider()->isEnabled());
    }

    chooseWithPointer(tab().imageFormatPopupButton(), QStringLiteral("PNG"));
    EXPECT_EQ(stored("imageFormat"), QStringLiteral("PNG"));
    EXPECT_FALSE(tab().jpegSlider()->isEnabled());
    EXPECT_TRUE(heightBecomes(tabHeight));
    EXPECT_EQ(m_window->geometry().top(), top);
}

// Upper and lower case "jpeg" both count as JPEG, but "jpg" does not and falls back to PNG, as a
// missing key does. Slider and height must follow the format shown, not the raw text.
TEST_F(SettingsScreenshotsTest, TheStoredFormatDecidesTheSliderAndTheHeight)
{
    struct Case {
        std::optional<QString> stored;
        const char* shown;
        bool jpeg;
    };
    const Case cases[] = {
        {std::nullopt, "PNG", false},
        {QStringLiteral("jpg"), "PNG", false},
        {QStringLiteral("png"), "PNG", false},
        {QStringLiteral("jpeg"), "JPEG", true},
        {QStringLiteral("JPEG"), "JPEG", true},
    };
    open();
    for (const Case& test : cases) {
        // The trace writes a missing value as "(none)", since an empty optional has no text to
        // print.
        SCOPED_TRACE(test.stored.value_or(QStringLiteral("(none)")).toStdString());
        if (test.stored)
            UserDefaults::standard().setValue(QStringLiteral("imageFormat"), *test.stored);
        else
            UserDefaults::standard().removeObject(QStringLiteral("imageFormat"));
        reselect();
        EXPECT_EQ(tab().imageFormatPopupButton()->currentText(), QLatin1String(test.shown));
        EXPECT_EQ(tab().jpegSlider()->isEnabled(), test.jpeg);
        EXPECT_TRUE(heightBecomes(test.jpeg ? jpegHeight : tabHeight));
        // An unknown format is not corrected by showing it: "jpg" appears as PNG and remains
        // "jpg".
        EXPECT_EQ(stored("imageFormat"), test.stored) << "reading changes nothing";
    }
}

TEST_F(SettingsScreenshotsTest, TheSliderStoresTheQualityAndShowsItRoundedUp)
{
    // Must come before open(): with PNG the slider is disabled and could take neither the focus
    // nor the keys.
    UserDefaults::standard().setValue(QStringLiteral("imageFormat"), QStringLiteral("JPEG"));
    open();
    EXPECT_EQ(tab().jpegQualityPercentageLabel()->text(), QStringLiteral("50%"));
    QSlider* slider = tab().jpegSlider();

    // The keyboard's ends of the slider.
    clickWithPointer(slider);
    // The keys below reach whichever widget has the focus, so the slider must have it first.
    ASSERT_TRUE(processEventsUntil([&] { return slider->hasFocus(); }));
    // The order counts: Page_Up starts from the 0 that Home left and adds one page step, giving
    // 0.1. Straight after End it would have no room to move.
    for (const auto& [key, quality, shown] :
         {std::tuple{"End", 1.0, "100%"}, std::tuple{"Home", 0.0, "0%"}, std::tuple{"Page_Up", 0.1, "10%"}}) {
        SCOPED_TRACE(key);
        XInput::key(QLatin1String(key));
        ASSERT_TRUE(processEventsUntil([&] { return tab().jpegQualityPercentageLabel()->text() == QLatin1String(shown); }));
        EXPECT_DOUBLE_EQ(m_services.inputSettings->jpegQuality(), quality);
    }

    // A drag lands between the steps of the keyboard.
    slider->setValue(123);
    // The slider counts in thousandths: 123 is stored as 0.123, which is 12.3 percent and is shown
    // as 13%.
    EXPECT_EQ(tab().jpegQualityPercentageLabel()->text(), QStringLiteral("13%"));
    EXPECT_EQ(UserDefaults::standard().value<double>(QStringLiteral("jpegQuality")), 0.123);

    // A new form shows the stored quality, rounded up to whole percents.
    const std::pair<double, const char*> readBack[] = {{0.123, "13%"}, {0.07, "7%"}, {0.001, "1%"}, {0.5, "50%"},
                                                       {0.0, "0%"},    {1.0, "100%"}};
    // 0.07 is the delicate case: times 100 it comes to slightly more than 7 in floating point, so
    // plain rounding up would show 8%. 0.001 is 0.1 percent and must show 1%, which keeps 0% for a
    // quality of exactly zero.
    for (const auto& [quality, shown] : readBack) {
        SCOPED_TRACE(quality);
        UserDefaults::standard().setValue(QStringLiteral("jpegQuality"), quality);
        reselect();
        EXPECT_EQ(tab().jpegQualityPercentageLabel()->text(), QLatin1String(shown));
        EXPECT_EQ(UserDefaults::standard().value<double>(QStringLiteral("jpegQuality")), quality) << "filling writes nothing";
    }
}

TEST_F(SettingsScreenshotsTest, ThePopUpsReadAndWriteTheirSettings)
{
    open();
    // Xvfb's screen is not high-resolution: only the regular size is offered.
    EXPECT_EQ(testing::entryTitles(tab().screenshotSizePopupButton()), QStringList{QStringLiteral("Regular")});
    EXPECT_EQ(testing::entryTitles(tab().afterSelectionPopupButton()),
              QStringList({QStringLiteral("Show the selected area"), QStringLiteral("Pin the selection")}));
    // With nothing chosen yet the first entry is selected, although any stored number other than 0
    // selects the second.
    EXPECT_EQ(tab().afterSelectionPopupButton()->currentIndex(), 0);

    chooseWithPointer(tab().afterSelectionPopupButton(), QStringLiteral("Pin the selection"));
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("afterSelectionAction")), 1);
    chooseWithPointer(tab().afterSelectionPopupButton(), QStringLiteral("Show the selected area"));
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("afterSelectionAction")), 0);

    // Any other stored number means pinning.
    UserDefaults::standard().setValue(QStringLiteral("afterSelectionAction"), 5);
    // A large size stored without a large entry stays stored until people
    // choose.
    UserDefaults::standard().setValue(QStringLiteral("screenshotQuality"), QStringLiteral("large"));
    reselect();
    EXPECT_EQ(tab().afterSelectionPopupButton()->currentText(), QStringLiteral("Pin the selection"));
    EXPECT_EQ(tab().screenshotSizePopupButton()->currentText(), QStringLiteral("Regular"));
    EXPECT_EQ(stored("screenshotQuality"), QStringLiteral("large"));
    chooseWithPointer(tab().screenshotSizePopupButton(), QStringLiteral("Regular"));
    // Regular was already the current entry, yet choosing it has to replace "large" with "medium".
    // The index does not change here, so a handler that listened for index changes alone would
    // miss the choice.
    EXPECT_EQ(stored("screenshotQuality"), QStringLiteral("medium"));
}

TEST_F(SettingsScreenshotsTest, TheCheckboxesWriteTheirSettings)
{
    struct Case {
        const char* key;
        // Holds the getter, because reselect() deletes the checkbox halfway through each case.
        QCheckBox* (SettingsScreenshotsViewController::*checkbox)() const;
    };
    const Case cases[] = {
        {"enableScreenshotSound", &SettingsScreenshotsViewController::playScreenshotSoundCheckbox},
        {"captureWindowsShadows", &SettingsScreenshotsViewController::captureWindowShadowCheckbox},
        {"solidColorForObfuscateTool", &SettingsScreenshotsViewController::solidColorObfuscateCheckbox},
        {"experimentalDisplaySupport", &SettingsScreenshotsViewController::experimentalDisplayCheckbox},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        const QString key = QLatin1String(test.key);
        // Absent reads as off.
        EXPECT_FALSE((tab().*test.checkbox)()->isChecked());
        toggleWithPointer((tab().*test.checkbox)());
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), true);
        // The toggled checkbox would look checked anyway; a new form shows that the state comes
        // from the stored value.
        reselect();
        EXPECT_TRUE((tab().*test.checkbox)()->isChecked());
        toggleWithPointer((tab().*test.checkbox)());
        // Switching off stores false and does not remove the key, though both read as unchecked.
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), false);
    }
}

} // namespace
} // namespace orvel
