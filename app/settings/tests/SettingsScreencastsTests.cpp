/*
 * Checks how the Screencasts settings tab turns its controls into stored values and stored values
 * back into controls, including values that match no entry. Input arrives as pointer and key
 * events, apart from a few direct calls that pass numbers out of range. Calling reselect()
 * replaces the form, so a test stores a value first and reselects before looking at the controls.
 * The actions window is the exception to that lifetime: it outlives the form that opened it, and
 * its test follows it through QPointers.
 */
#include "app/settings/SettingsScreencastsViewController.h"
#include "app/settings/SettingsTabbedViewController.h"

#include "SettingsTabTestSupport.h"

#include <QApplication>
#include <QPointer>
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

// The settings window on its Screencasts tab, over the real settings of the
// test's home.
class SettingsScreencastsTest
    : public testing::SettingsTabTest<SettingsScreencastsViewController, SettingsTab::screencasts> {
protected:
    static bool hasCountdown() { return UserDefaults::standard().contains(QStringLiteral("timerBeforeScreencastSeconds")); }
    // An absent key gives an empty optional, so no countdown stays distinct from a stored 0.
    static std::optional<int> storedCountdown()
    {
        return UserDefaults::standard().value<int>(QStringLiteral("timerBeforeScreencastSeconds"));
    }
    // Counts over the whole application, so a window opened by an earlier form is included. Hidden
    // windows are in Qt's list too, hence the visibility test; each match adds 1 to the sum.
    static int shownActionsWindows()
    {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += qobject_cast<ScreencastActionsWindowController*>(window) && window->isVisible();
        return shown;
    }
};

TEST_F(SettingsScreencastsTest, TheCountdownOffersNoneAndFourLengthsAndNoneRemovesIt)
{
    open();
    // Keeping this pointer is fine because the test never calls reselect(), which would delete the
    // pop-up.
    QComboBox* countdown = tab().screencastTimerPopupButton();
    EXPECT_EQ(testing::entryTitles(countdown),
              QStringList({"None", "3 seconds", "5 seconds", "10 seconds", "20 seconds"}));
    EXPECT_EQ(countdown->currentText(), QStringLiteral("None"));

    for (const auto& [title, seconds] : {std::pair{"3 seconds", 3}, std::pair{"5 seconds", 5},
                                         std::pair{"10 seconds", 10}, std::pair{"20 seconds", 20}}) {
        SCOPED_TRACE(title);
        chooseWithPointer(countdown, QLatin1String(title));
        // The number of seconds is stored, not the row: "5 seconds" is row 2 and stores 5.
        EXPECT_EQ(storedCountdown(), seconds);
    }
    chooseWithPointer(countdown, QStringLiteral("None"));
    // None must take the key away. A stored 0 would select no entry at all, as the next test
    // shows.
    EXPECT_FALSE(hasCountdown());
}

TEST_F(SettingsScreencastsTest, AStoredCountdownSelectsItsEntryOrNone)
{
    struct Case {
        std::optional<int> stored;
        int shownRow;
    };
    // Past the longest shows the longest; between the entries, or below
    // zero, nothing is selected. The stored value stays as it was.
    const Case cases[] = {{std::nullopt, 0}, {3, 1}, {10, 3}, {20, 4}, {25, 4}, {7, -1}, {-3, -1}, {0, -1}};
    open();
    for (const Case& test : cases) {
        // The trace needs a number even when nothing is stored; -100 is not among the cases, so it
        // cannot be confused with one.
        SCOPED_TRACE(test.stored.value_or(-100));
        m_services.settings->timerBeforeScreencastSeconds().set(test.stored);
        reselect();
        // Row -1 is a combo box without a selection. 25 lies past 20 and shows row 4, 7 lies
        // between 5 and 10 and shows -1, and 0 gives -1 too, since row 0 belongs to the absent
        // key.
        EXPECT_EQ(tab().screencastTimerPopupButton()->currentIndex(), test.shownRow);
        // Filling the form must not write: 25 is shown as "20 seconds" but stays 25.
        EXPECT_EQ(storedCountdown(), test.stored);
    }
}

TEST_F(SettingsScreencastsTest, GIFRatesOutsideOneToThirtyLeaveTheStoredRate)
{
    // Stored before open(), so the form has to pick them up, and different from the values stored
    // further down, so a later match cannot be a leftover.
    m_services.inputSettings->setGifFPS(12);
    m_services.inputSettings->setGifDownscale(2);
    open();
    GIFSettingsView* gif = tab().gifSettingsView();
    EXPECT_EQ(gif->fps(), 12);
    EXPECT_EQ(gif->downscale(), 2);

    for (const int refused : {0, 31, -5})
        tab().sliderValueChanged(refused);
    // A downscale of 0 is refused in the same way and leaves the stored 2.
    tab().popupButtonValueChanged(0);
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("gifFPS")), 12);
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("gifDownscale")), 2);

    // The view's own controls, moved by people, store within the range.
    auto* slider = gif->findChild<QSlider*>(QStringLiteral("gifFPSSlider"));
    clickWithPointer(slider);
    // Key events go to the widget with the focus, so End must not be sent before the slider has
    // it. The click may move the slider, which does no harm: End and Home jump to its ends from
    // anywhere.
    ASSERT_TRUE(processEventsUntil([&] { return slider->hasFocus(); }));
    for (const auto& [key, fps] : {std::pair{"End", 30}, std::pair{"Home", 1}}) {
        SCOPED_TRACE(key);
        XInput::key(QLatin1String(key));
        EXPECT_TRUE(processEventsUntil([&] { return UserDefaults::standard().value<int>(QStringLiteral("gifFPS")) == fps; }));
    }
    chooseWithPointer(gif->findChild<QComboBox*>(QStringLiteral("gifDownscalePopupButton")), QStringLiteral("3x"));
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("gifDownscale")), 3);
    chooseWithPointer(gif->findChild<QComboBox*>(QStringLiteral("gifDownscalePopupButton")), QStringLiteral("Don't apply"));
    // No downscaling is stored as a factor of 1, not as 0 or a missing key.
    EXPECT_EQ(UserDefaults::standard().value<int>(QStringLiteral("gifDownscale")), 1);
}

TEST_F(SettingsScreencastsTest, TheAfterRecordingButtonOpensOneWindowThatOutlivesTheTab)
{
    open();
    clickWithPointer(tab().afterRecordingActionsButton());
    ASSERT_TRUE(processEventsUntil([&] { return shownActionsWindows() == 1; }));
    QPointer<ScreencastActionsWindowController> first = tab().screencastActionsWindowController();
    ASSERT_FALSE(first.isNull());

    clickWithPointer(tab().afterRecordingActionsButton());
    // Nothing is expected to happen, so there is no condition to wait for; the fixed pause gives a
    // wrongly opened second window time to appear.
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(shownActionsWindows(), 1);
    EXPECT_EQ(tab().screencastActionsWindowController(), first);

    // Closed, the next press makes a new one.
    first->close();
    // Closing must also delete the window. Waiting for that brings the count down, so the count of
    // 1 reached after the next press can only come from a new window.
    ASSERT_TRUE(processEventsUntil([&] { return first.isNull(); }));
    clickWithPointer(tab().afterRecordingActionsButton());
    ASSERT_TRUE(processEventsUntil([&] { return shownActionsWindows() == 1; }));
    QPointer<ScreencastActionsWindowController> second = tab().screencastActionsWindowController();

    // Another tab and back: the window stays open, and a press finds it.
    reselect();
    processEventsFor(std::chrono::milliseconds(200));
    ASSERT_FALSE(second.isNull()) << "switching tabs closed the window";
    EXPECT_TRUE(second->isVisible());
    clickWithPointer(tab().afterRecordingActionsButton());
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(shownActionsWindows(), 1);
    // The form is new but the window is the earlier one, so a form has to find an open window it
    // did not create.
    EXPECT_EQ(tab().screencastActionsWindowController(), second);
    // Closed here so that it is not left open for later tests in the same process, where
    // shownActionsWindows() would count it.
    second->close();
    EXPECT_TRUE(processEventsUntil([&] { return second.isNull(); }));
}

// The shown quality depends on two stored values, quality and format, so both are written before
// reselect() builds the form. "high" with "gif" shows Medium, while "high" with "webm" stays High;
// an unknown quality also shows Medium.
TEST_F(SettingsScreencastsTest, TheQualityShowsWhatRecordingsOnThisScreenUse)
{
    struct Case {
        const char* quality;
        const char* format;
        const char* shown;
    };
    // Xvfb's screen is not high-resolution: a GIF records at medium at most.
    const Case cases[] = {
        {"low", "mp4", "Low"},       {"high", "mp4", "High"},       {"high", "gif", "Medium"},
        {"high", "webm", "High"},    {"unknown", "mp4", "Medium"},  {"medium", "gif", "Medium"},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.quality) + " " + test.format);
        UserDefaults::standard().setValue(QStringLiteral("videoQuality"), QString::fromLatin1(test.quality));
        UserDefaults::standard().setValue(QStringLiteral("videoFormat"), QString::fromLatin1(test.format));
        reselect();
        EXPECT_EQ(tab().videoQualityPopupButton()->currentText(), QLatin1String(test.shown));
        // The lowered quality is for display only: "high" stays stored under a GIF format and
        // applies again once the format changes.
        EXPECT_EQ(UserDefaults::standard().value<QString>(QStringLiteral("videoQuality")), QLatin1String(test.quality));
    }

    // The last case left "gif" stored, so this also checks that choosing High stores "high" even
    // where a form would show Medium.
    for (const auto& [title, stored] : {std::pair{"Low", "low"}, std::pair{"High", "high"}, std::pair{"Medium", "medium"}}) {
        SCOPED_TRACE(title);
        chooseWithPointer(tab().videoQualityPopupButton(), QLatin1String(title));
        EXPECT_EQ(UserDefaults::standard().value<QString>(QStringLiteral("videoQuality")), QLatin1String(stored));
    }
}

TEST_F(SettingsScreencastsTest, TheCheckboxesWriteTheirSettings)
{
    struct Case {
        const char* key;
        QCheckBox* (SettingsScreencastsViewController::*checkbox)() const;
        // The two defaults differ, so the expected values below are written relative to this one:
        // the first toggle must store its opposite, the second the default itself.
        bool defaultValue;
    };
    const Case cases[] = {
        {"highlightMouseClicks", &SettingsScreencastsViewController::highlightMouseClicksCheckbox, false},
        {"stopScreencastOnMenuBarItem", &SettingsScreencastsViewController::stopScreencastOnMenuBarItemCheckbox, true},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        const QString key = QLatin1String(test.key);
        EXPECT_EQ((tab().*test.checkbox)()->isChecked(), test.defaultValue);
        toggleWithPointer((tab().*test.checkbox)());
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), !test.defaultValue);
        reselect();
        EXPECT_EQ((tab().*test.checkbox)()->isChecked(), !test.defaultValue);
        toggleWithPointer((tab().*test.checkbox)());
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), test.defaultValue);
    }
}

} // namespace
} // namespace orvel
