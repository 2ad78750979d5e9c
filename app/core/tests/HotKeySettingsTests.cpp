/*
 * Checks how keyboard shortcuts are stored, filled with defaults, reset and shown as text. The
 * fixture works on the standard UserDefaults, where a shortcut lies under its raw value and a flag
 * records that a step of the initial filling has run; a recording log shows which bad values were
 * reported. Most tests store something, run the filling and read back through HotKeySettings or
 * straight from UserDefaults. The rest compare the fixed list of shortcuts, its groups and its
 * titles with tables written out here, so a change to that list has to be made in both places.
 */
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/SettingsAsFound.h"
#include "app/core/tests/TestPrinters.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// One flag for each step of the initial filling; the first step's has no number. A flag that is
// set keeps its step from running again.
const QStringList flagKeys {
    "HotKeySettings.initialShortcutsWritten",   "HotKeySettings.initialShortcutsWritten_2",
    "HotKeySettings.initialShortcutsWritten_3", "HotKeySettings.initialShortcutsWritten_4",
    "HotKeySettings.initialShortcutsWritten_5",
};

// Both the stored values and the service container are shared by the whole process, so the fixture
// brackets each test with its own set-up and clean-up.
class HotKeySettingsTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the log and the settings and destroyed after them.
    const orvel::testing::SettingsAsFound m_settingsAtStart;

    void SetUp() override
    {
        // The recording log is registered before the settings are built, so they find it whether
        // they look it up at once or later.
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), log);
        settings = std::make_unique<HotKeySettings>();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    // Makes a step look as if an earlier start had run it.
    static void setFlag(const QString& key) { defaults().setValue(key, true); }

    std::shared_ptr<orvel::testing::RecordingLog> log = std::make_shared<orvel::testing::RecordingLog>();
    std::unique_ptr<HotKeySettings> settings;
};

TEST_F(HotKeySettingsTest, FirstStartStoresEveryDefaultAndSetsTheFiveFlags)
{
    settings->writeInitialShortcutsIfNeeded();

    // These have no default, so the filling must leave no entry at all for them, not an empty one.
    const std::set<ShortcutKey> withoutDefault {ShortcutKey::toggleMenuBar, ShortcutKey::capturePreviousArea,
                                            ShortcutKey::takeFullScreenScreenshot};
    int stored = 0;
    for (ShortcutKey key : ShortcutKeys::all()) {
        const QString defaultsKey = ShortcutKeys::rawValue(key);
        if (withoutDefault.count(key) != 0) {
            EXPECT_FALSE(defaults().contains(defaultsKey)) << defaultsKey.toStdString();
            continue;
        }
        EXPECT_EQ(settings->keyCombo(key), ShortcutKeys::defaultKeyCombo(key)) << defaultsKey.toStdString();
        // Two missing combos compare equal above, so a default lost from the list would go
        // unnoticed there; counting the ones present catches it.
        stored += settings->keyCombo(key) ? 1 : 0;
    }
    // 40 shortcuts less the 3 without a default.
    EXPECT_EQ(stored, 37);
    for (const QString& flag : flagKeys)
        EXPECT_EQ(defaults().value<bool>(flag), true) << flag.toStdString();
    EXPECT_TRUE(log->errors().isEmpty());
}

TEST_F(HotKeySettingsTest, SecondStartWritesNothing)
{
    settings->writeInitialShortcutsIfNeeded();
    // Storing no combo removes the entry. A second filling that looked at missing entries alone
    // would bring the default back, so the flags have to prevent it.
    settings->setKeyCombo(std::nullopt, ShortcutKey::selectShortcut);
    settings->setKeyCombo(KeyCombo(HotKeyChar::nine, ModifierFlag::control), ShortcutKey::pinWindow);

    settings->writeInitialShortcutsIfNeeded();

    EXPECT_FALSE(defaults().contains(QStringLiteral("selectShortcut")));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::pinWindow), KeyCombo(HotKeyChar::nine, ModifierFlag::control));
}

// The state of someone who started an older set of defaults: the first flag is set, the other four
// are not, and one shortcut was chosen by hand.
TEST_F(HotKeySettingsTest, LaterStepsFillOnlyWhatTheyCoverAndKeepPeoplesChoices)
{
    setFlag(QStringLiteral("HotKeySettings.initialShortcutsWritten"));
    const KeyCombo ownObfuscate(HotKeyChar::o, ModifierFlag::option);
    // Stored before the filling runs; the default would be a plain e.
    settings->setKeyCombo(ownObfuscate, ShortcutKey::obfuscateEmails);

    settings->writeInitialShortcutsIfNeeded();

    EXPECT_EQ(settings->keyCombo(ShortcutKey::selectHoveredItem), KeyCombo(0x31, 0));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::selectScreenArea), KeyCombo(0x16, 0x300));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::deleteSelectedItems), KeyCombo(0x02, 0x100));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::obfuscateEmails), ownObfuscate);
    // Step 1 already ran, so the shortcuts only it covers stay as they are.
    EXPECT_FALSE(defaults().contains(QStringLiteral("selectShortcut")));
    EXPECT_FALSE(defaults().contains(QStringLiteral("annotationTypePen")));
}

TEST_F(HotKeySettingsTest, MalformedStoredShortcutReadsAsUnsetIsLoggedAndGetsTheDefault)
{
    // Two kinds of bad value: a map of the right shape whose key code is text, and a value that is
    // no map at all. Both read as unset, but just the first is reported.
    defaults().setObject(QStringLiteral("copyToPasteboard"), QVariantMap {{"carbonKeyCode", "c"}});
    defaults().setObject(QStringLiteral("pinWindow"), QStringLiteral("tab"));

    EXPECT_EQ(settings->keyCombo(ShortcutKey::copyToPasteboard), std::nullopt);
    ASSERT_EQ(log->errors().size(), 1);
    EXPECT_TRUE(log->errors().first().contains(QStringLiteral("copyToPasteboard")));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::pinWindow), std::nullopt);
    EXPECT_EQ(log->errors().size(), 1) << "a value of another type is not logged";

    // Called directly with the full list, so the outcome does not depend on which step covers
    // these two shortcuts.
    settings->writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten"), ShortcutKeys::all());

    // The filling reads an entry before it decides to write, so the malformed map is reported a
    // second time. This is checked before the reads below, which find good values by then.
    EXPECT_EQ(log->errors().size(), 2);
    EXPECT_EQ(settings->keyCombo(ShortcutKey::copyToPasteboard), KeyCombo(0x08, 0x100));
    EXPECT_EQ(settings->keyCombo(ShortcutKey::pinWindow), KeyCombo(0x30, 0));
}

// Unset is a choice that has to last: the flags outlive the reset, so the next filling finds its
// steps done and puts nothing back.
TEST_F(HotKeySettingsTest, ResetAllUnsetsEveryShortcutForGood)
{
    settings->writeInitialShortcutsIfNeeded();
    settings->resetAll();

    for (ShortcutKey key : ShortcutKeys::all()) {
        EXPECT_EQ(settings->keyCombo(key), std::nullopt);
        EXPECT_EQ(settings->keyComboDescription(key), std::nullopt);
        EXPECT_EQ(settings->keyComboText(key), std::nullopt);
    }
    settings->writeInitialShortcutsIfNeeded();
    EXPECT_EQ(settings->keyCombo(ShortcutKey::selectShortcut), std::nullopt);
}

TEST_F(HotKeySettingsTest, ShortcutsSurviveARestartInTheirStoredForm)
{
    settings->setKeyCombo(KeyCombo(0x12, 0x300), ShortcutKey::selectShortcut);
    // Stands for the restart: the standard defaults are dropped, and a new HotKeySettings has to
    // find the shortcut in what was stored.
    UserDefaults::resetStandard();

    EXPECT_EQ(HotKeySettings().keyCombo(ShortcutKey::selectShortcut), KeyCombo(0x12, 0x300));
    QFile file(UserDefaults::standardFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A missing entry gives an empty object here, so the comparison below fails with both sides
    // shown.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object().value("selectShortcut").toObject();
    // The stored form is two plain numbers under fixed names: 0x12 is 18 and 0x300 is 768. Other
    // names or another form would make shortcuts already on disk unreadable.
    EXPECT_EQ(stored, (QJsonObject {{"carbonKeyCode", 18}, {"carbonModifiers", 768}}));
}

// One stored combo and the three texts it has to give.
struct ShortcutTexts {
    KeyCombo combo;
    // From keyComboDescription: symbols, with a plus between single characters.
    const char* separated;
    // From keyComboText: modifiers in words, letters in upper case.
    const char* words;
    // From shortcutDisplayString: the caller's text, then the words in brackets.
    const char* displayString;
};

// GoogleTest finds this by the row's type, so it has to stay in the same namespace; failures then
// name the row by its words instead of its bytes.
void PrintTo(const ShortcutTexts& row, std::ostream* out)
{
    *out << row.words;
}

const ShortcutTexts shortcutTexts[] = {
    {KeyCombo(0x12, 0x300), "\u2318 + \u21E7 + 1", "Ctrl+Shift+1", "Copy to Clipboard (Ctrl+Shift+1)"},
    {KeyCombo(0x08, 0x100), "\u2318 + c", "Ctrl+C", "Copy to Clipboard (Ctrl+C)"},
    {KeyCombo(0x31, 0x100), "\u2318 + s + p + a + c + e", "Ctrl+Space", "Copy to Clipboard (Ctrl+Space)"},
    {KeyCombo(0x2F, 0x300), "\u2318 + \u21E7 + .", "Ctrl+Shift+.", "Copy to Clipboard (Ctrl+Shift+.)"},
    {KeyCombo(52, 0x800), "\u2325 + ?", "Alt+?", "Copy to Clipboard (Alt+?)"},
};

// The base is already a test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base.
class HotKeySettingsTexts : public HotKeySettingsTest, public ::testing::WithParamInterface<ShortcutTexts> {};

TEST_P(HotKeySettingsTexts, RenderTheStoredShortcut)
{
    const ShortcutTexts& row = GetParam();
    // The combo goes through the store first, so the texts are made from what is read back, not
    // from the row.
    settings->setKeyCombo(row.combo, ShortcutKey::copyToPasteboard);
    EXPECT_EQ(settings->keyComboDescription(ShortcutKey::copyToPasteboard), QString::fromUtf8(row.separated));
    EXPECT_EQ(settings->keyComboText(ShortcutKey::copyToPasteboard), QString::fromUtf8(row.words));
    EXPECT_EQ(settings->shortcutDisplayString(ShortcutKey::copyToPasteboard, QStringLiteral("Copy to Clipboard")),
              QString::fromUtf8(row.displayString));
}

INSTANTIATE_TEST_SUITE_P(Combos, HotKeySettingsTexts, ::testing::ValuesIn(shortcutTexts));

// With neither a stored combo nor a default, the text stands without brackets, and the description
// is missing rather than empty.
TEST_F(HotKeySettingsTest, UnsetShortcutShowsTheTextAlone)
{
    EXPECT_EQ(settings->shortcutDisplayString(ShortcutKey::toggleMenuBar, QStringLiteral("Show captures")),
              QStringLiteral("Show captures"));
    EXPECT_EQ(settings->keyComboDescription(ShortcutKey::toggleMenuBar), std::nullopt);
}

// --- The shortcut table ---------------------------------------------------

struct ShortcutDefault {
    ShortcutKey key;
    // Also the name the shortcut is stored under, so changing it would lose what people have set.
    const char* rawValue;
    const char* shownAs; // empty: no default
};

const ShortcutDefault shortcutDefaults[] = {
    {ShortcutKey::selectShortcut, "selectShortcut", "\u2318\u21E71"},
    {ShortcutKey::toggleMenuBar, "toggleMenuBar", ""},
    {ShortcutKey::makeScreencast, "makeScreencast", "return"},
    {ShortcutKey::copyToPasteboard, "copyToPasteboard", "\u2318c"},
    {ShortcutKey::pinWindow, "pinWindow", "tab"},
    {ShortcutKey::captureWindow, "captureWindow", "\u2318\u21E72"},
    {ShortcutKey::recordWindow, "recordWindow", "\u2325\u21E72"},
    {ShortcutKey::capturePreviousArea, "capturePreviousArea", ""},
    {ShortcutKey::selectScreenArea, "selectScreenArea", "\u2318\u21E76"},
    {ShortcutKey::editHoveredItem, "editHoveredItem", "e"},
    {ShortcutKey::copyHoveredItem, "copyHoveredItem", "c"},
    {ShortcutKey::deleteHoveredItem, "deleteHoveredItem", "d"},
    {ShortcutKey::selectHoveredItem, "selectHoveredItem", "space"},
    {ShortcutKey::selectAllVisibleItems, "selectAllVisibleItems", "\u2318a"},
    {ShortcutKey::deleteSelectedItems, "deleteSelectedItems", "\u2318d"},
    {ShortcutKey::pasteFromPasteboardToItems, "pasteFromPasteboardToItems", "\u2318v"},
    {ShortcutKey::closeImageEditorWindow, "closeImageEditorWindow", "\u2318w"},
    {ShortcutKey::closeImageEditorWindowAndSave, "closeImageEditorWindowAndSave", "return"},
    {ShortcutKey::closeImageEditorWindowWithoutSaving, "closeImageEditorWindowWithoutSaving", "escape"},
    {ShortcutKey::copyText, "copyText", "\u2318t"},
    {ShortcutKey::obfuscateEmails, "obfuscateEmails", "e"},
    {ShortcutKey::screenshotMode, "screenshotMode", "s"},
    {ShortcutKey::screencastMode, "screencastMode", "v"},
    {ShortcutKey::gifMode, "gifMode", "g"},
    {ShortcutKey::webcamToggle, "webcamToggle", "w"},
    {ShortcutKey::microphoneToggle, "microphoneToggle", "m"},
    {ShortcutKey::stopScreencast, "stopScreencast", "\u2318."},
    {ShortcutKey::stopScreencastAndTrim, "stopScreencastAndTrim", "\u2318\u21E7."},
    {ShortcutKey::pauseScreencast, "pauseScreencast", "\u2318p"},
    {ShortcutKey::takeFullScreenScreenshot, "takeFullScreenScreenshot", ""},
    {ShortcutKey::deleteAnnotation, "deleteAnnotation", "delete"},
    {ShortcutKey::undoAnnotation, "undoAnnotation", "\u2318z"},
    {ShortcutKey::redoAnnotation, "redoAnnotation", "\u2318y"},
    {ShortcutKey::annotationTypeArrow, "annotationTypeArrow", "a"},
    {ShortcutKey::annotationTypeRectangle, "annotationTypeRectangle", "r"},
    {ShortcutKey::annotationTypePen, "annotationTypePen", "p"},
    {ShortcutKey::annotationTypeText, "annotationTypeText", "t"},
    {ShortcutKey::annotationTypeObfuscate, "annotationTypeObfuscate", "o"},
    {ShortcutKey::annotationTypeHightlight, "annotationTypeHightlight", "h"},
    {ShortcutKey::annotationTypeNumber, "annotationTypeNumber", "n"},
};

TEST(ShortcutKey, TableHoldsEveryShortcutInOrderWithItsKeyAndDefault)
{
    // Has to stop the test, since the loop indexes both lists by the same number.
    ASSERT_EQ(ShortcutKeys::all().size(), std::size(shortcutDefaults));
    for (std::size_t index = 0; index < std::size(shortcutDefaults); ++index) {
        const ShortcutDefault& row = shortcutDefaults[index];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(ShortcutKeys::all()[index], row.key);
        EXPECT_EQ(ShortcutKeys::rawValue(row.key), QLatin1StringView(row.rawValue));
        // The way back from the stored name has to lead to the same shortcut, so no two may share
        // a name.
        EXPECT_EQ(ShortcutKeys::fromRawValue(QLatin1StringView(row.rawValue)), row.key);
        const std::optional<KeyCombo> combo = ShortcutKeys::defaultKeyCombo(row.key);
        EXPECT_EQ(combo ? combo->description() : QString(), QString::fromUtf8(row.shownAs));
    }
}

// The groups have an order of their own: pauseScreencast comes before stopScreencast here but
// after it in the table. Together they hold 39 of the 40 shortcuts, none twice;
// closeImageEditorWindowWithoutSaving is in no group, so going through the groups does not reach
// everything.
TEST(ShortcutKey, GroupsListTheirShortcutsInOrder)
{
    using K = ShortcutKey;
    EXPECT_EQ(ShortcutKeys::globalKeys(), (std::vector {K::selectShortcut, K::captureWindow, K::recordWindow,
                                                        K::toggleMenuBar, K::takeFullScreenScreenshot,
                                                        K::capturePreviousArea, K::selectScreenArea}));
    EXPECT_EQ(ShortcutKeys::imageEditorKeys(), (std::vector {K::closeImageEditorWindow, K::closeImageEditorWindowAndSave,
                                                             K::copyText, K::obfuscateEmails}));
    EXPECT_EQ(ShortcutKeys::captureKeys(),
              (std::vector {K::makeScreencast, K::copyToPasteboard, K::pinWindow, K::screenshotMode, K::screencastMode,
                            K::gifMode, K::webcamToggle, K::microphoneToggle, K::pauseScreencast, K::stopScreencast,
                            K::stopScreencastAndTrim}));
    EXPECT_EQ(ShortcutKeys::annotationKeys(),
              (std::vector {K::deleteAnnotation, K::undoAnnotation, K::redoAnnotation, K::annotationTypeArrow,
                            K::annotationTypeRectangle, K::annotationTypePen, K::annotationTypeText,
                            K::annotationTypeObfuscate, K::annotationTypeHightlight, K::annotationTypeNumber}));
    EXPECT_EQ(ShortcutKeys::menuBarListKeys(),
              (std::vector {K::editHoveredItem, K::copyHoveredItem, K::deleteHoveredItem, K::selectHoveredItem,
                            K::selectAllVisibleItems, K::deleteSelectedItems, K::pasteFromPasteboardToItems}));
}

TEST(ShortcutKey, EveryTitleHasAnEnglishText)
{
    for (ShortcutKey key : ShortcutKeys::all()) {
        const QString title = ShortcutKeys::title(key);
        EXPECT_FALSE(title.isEmpty());
        // A text that is not found reads as its key, and such keys are words joined by
        // underscores, so an underscore gives a missing text away. An English title may therefore
        // not contain one.
        EXPECT_FALSE(title.contains(QLatin1Char('_'))) << title.toStdString() << " has no English text";
    }
    EXPECT_EQ(ShortcutKeys::title(ShortcutKey::selectScreenArea), QStringLiteral("Present screen selection area"));
    EXPECT_EQ(ShortcutKeys::title(ShortcutKey::copyToPasteboard), QStringLiteral("Copy to Clipboard"));
}

// This fallback is what the underscore check on the titles relies on: an unknown key gives neither
// an empty text nor an error.
TEST(Strings, UnknownKeyReadsAsTheKeyItself)
{
    EXPECT_EQ(Strings::text(QStringLiteral("hotkey_title_pin_window")), QStringLiteral("Pin to screen"));
    EXPECT_EQ(Strings::text(QStringLiteral("no_such_text_key")), QStringLiteral("no_such_text_key"));
}

} // namespace
