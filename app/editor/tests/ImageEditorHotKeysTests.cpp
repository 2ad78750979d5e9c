/*
 * Checks which editor action a key press leads to. Each test prepares the shortcut settings in the
 * shared container, builds the hot key table on a recording delegate, registers the keys and then
 * feeds in key events directly. Two things are compared: whether the table took the key, and the
 * exact list of calls the delegate received. Later tests cover priorities between shortcuts, unset
 * shortcuts and a change of settings while the table is in use.
 */
#include "app/editor/view/ImageEditorHotKeys.h"

#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/core/NotificationNames.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/notifications/NotificationCenter.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Names each call in order.
class RecordingHotKeysDelegate final : public ImageEditorHotKeysDelegate {
public:
    // Digit keys are matched against this list, so its length decides which digits do anything.
    const std::vector<AnnotationColor>& annotationColors() const override { return colours; }
    void selectAnnotationColor(int position) override { calls << QStringLiteral("colour %1").arg(position); }
    // Tools are recorded by the number of their enum value, so the expected strings below depend
    // on the order of AnnotationMode.
    void selectAnnotationMode(AnnotationMode mode) override { calls << QStringLiteral("tool %1").arg(int(mode)); }
    void deleteSelectedAnnotation() override { calls << QStringLiteral("delete"); }
    void undo() override { calls << QStringLiteral("undo"); }
    void redo() override { calls << QStringLiteral("redo"); }
    void copyToClipboard() override { calls << QStringLiteral("copy"); }
    void copyText() override { calls << QStringLiteral("copy text"); }
    void closeWithoutGenerating() override { calls << QStringLiteral("close without output"); }
    void closeWithShortcut() override { calls << QStringLiteral("close"); }
    void closeAndUploadWithShortcut() override { calls << QStringLiteral("close and upload"); }
    void hotKeysDidUpdate() override { calls << QStringLiteral("updated"); }
    void toggleRedactEmails() override { calls << QStringLiteral("redact"); }

    std::vector<AnnotationColor> colours = AnnotationColorsHelper::defaultColors();
    QStringList calls;
};

class ImageEditorHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so anything left by an earlier test is
        // removed before this one's services go in.
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        settings = testing::registerHotKeySettingsWithDefaultShortcuts();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Whether the table took the key; what it did is in the delegate's calls.
    bool press(ImageEditorHotKeys& hotKeys, int key, Qt::KeyboardModifiers modifiers = {})
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return hotKeys.handle(event);
    }

    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<HotKeySettingsService> settings;
    RecordingHotKeysDelegate delegate;
};

TEST_F(ImageEditorHotKeysTest, FirstStartKeysRunTheirActions)
{
    ImageEditorHotKeys hotKeys(delegate);
    hotKeys.registerHotKeys();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* call;
    };
    // Digits count from one and colours from zero, so key 5 picks colour 4. Redo appears twice,
    // since Ctrl+Shift+Z works beside its own shortcut.
    const Case cases[] = {
        {Qt::Key_1, {}, "colour 0"},
        {Qt::Key_5, {}, "colour 4"},
        {Qt::Key_A, {}, "tool 0"},
        {Qt::Key_N, {}, "tool 6"},
        {Qt::Key_O, {}, "tool 4"},
        {Qt::Key_Backspace, {}, "delete"},
        {Qt::Key_Z, Qt::ControlModifier, "undo"},
        {Qt::Key_Y, Qt::ControlModifier, "redo"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "redo"},
        {Qt::Key_C, Qt::ControlModifier, "copy"},
        {Qt::Key_T, Qt::ControlModifier, "copy text"},
        {Qt::Key_W, Qt::ControlModifier, "close"},
        {Qt::Key_Return, {}, "close and upload"},
        {Qt::Key_Escape, {}, "close without output"},
        {Qt::Key_E, {}, "redact"},
    };
    for (const Case& c : cases) {
        // Cleared for each key, so that comparing the whole list proves the key caused exactly one
        // call.
        delegate.calls.clear();
        EXPECT_TRUE(press(hotKeys, c.key, c.modifiers)) << c.call;
        EXPECT_EQ(delegate.calls, QStringList{QString::fromLatin1(c.call)});
    }
}

TEST_F(ImageEditorHotKeysTest, UnknownKeysAndModifiedDigitsAreLeftAlone)
{
    ImageEditorHotKeys hotKeys(delegate);
    hotKeys.registerHotKeys();
    // A digit picks a colour only when pressed alone. Key 6 lies past the last of the default
    // colours, a 3 from the number pad carries a modifier of its own, and Z needs Ctrl to undo.
    EXPECT_FALSE(press(hotKeys, Qt::Key_3, Qt::ControlModifier));
    EXPECT_FALSE(press(hotKeys, Qt::Key_6));
    EXPECT_FALSE(press(hotKeys, Qt::Key_3, Qt::KeypadModifier));
    EXPECT_FALSE(press(hotKeys, Qt::Key_Z));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(ImageEditorHotKeysTest, ToolOnADigitBeatsTheColourAndUnsetShortcutsAreOut)
{
    // Without this, key 2 would pick colour 1. Both settings are changed before the keys are
    // registered, so no notification is needed for them to count.
    settings->setKeyCombo(KeyCombo(HotKeyChar::two, ModifierFlags{}), ShortcutKey::annotationTypeArrow);
    settings->setKeyCombo(std::nullopt, ShortcutKey::obfuscateEmails);
    ImageEditorHotKeys hotKeys(delegate);
    hotKeys.registerHotKeys();
    EXPECT_TRUE(press(hotKeys, Qt::Key_2));
    // An unset shortcut doesn't fall back on its default: E redacts at first start but is left
    // alone here.
    EXPECT_FALSE(press(hotKeys, Qt::Key_E));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("tool 0")});
}

// Ctrl+Shift+Z redoes as it does in most programs here, unless redo is
// unset or another shortcut was given that key.
TEST_F(ImageEditorHotKeysTest, ControlShiftZRedoesOnlyWhereNoShortcutSaysOtherwise)
{
    // The command modifier of a stored shortcut corresponds to Ctrl in the key event.
    const KeyCombo controlShiftZ(HotKeyChar::z, ModifierFlag::command | ModifierFlag::shift);
    struct Case {
        const char* name;
        std::optional<KeyCombo> redo;
        std::optional<ShortcutKey> heldBy;
        QStringList calls;
    };
    // In the first row redo has moved to Ctrl+R, yet Ctrl+Shift+Z still redoes. In the second redo
    // is unset, so the key does nothing. In the last two redo keeps its default, but the shortcut
    // that was given the key wins.
    const Case cases[] = {
        {"redo on another key", KeyCombo(HotKeyChar::r, ModifierFlag::command), std::nullopt, {QStringLiteral("redo")}},
        {"redo unset", std::nullopt, std::nullopt, {}},
        {"copy text on it", ShortcutKeys::defaultKeyCombo(ShortcutKey::redoAnnotation), ShortcutKey::copyText,
         {QStringLiteral("copy text")}},
        {"undo on it", ShortcutKeys::defaultKeyCombo(ShortcutKey::redoAnnotation), ShortcutKey::undoAnnotation,
         {QStringLiteral("undo")}},
    };
    for (const Case& c : cases) {
        // Each row starts from the defaults again; otherwise copy text would still hold the key
        // from the third row when the fourth gives it to undo.
        testing::setDefaultShortcuts(*settings);
        settings->setKeyCombo(c.redo, ShortcutKey::redoAnnotation);
        if (c.heldBy)
            settings->setKeyCombo(controlShiftZ, *c.heldBy);
        ImageEditorHotKeys hotKeys(delegate);
        hotKeys.registerHotKeys();
        delegate.calls.clear();
        // The table must report the key as taken exactly when the row expects a call, so the
        // return value is derived from the list.
        EXPECT_EQ(press(hotKeys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), !c.calls.isEmpty()) << c.name;
        EXPECT_EQ(delegate.calls, c.calls) << c.name;
        // The extra redo key needs Ctrl as well; Shift+Z alone is left for others.
        EXPECT_FALSE(press(hotKeys, Qt::Key_Z, Qt::ShiftModifier)) << c.name;
    }
}

TEST_F(ImageEditorHotKeysTest, ChangedShortcutsAreReadAnew)
{
    ImageEditorHotKeys hotKeys(delegate);
    hotKeys.registerHotKeys();
    settings->setKeyCombo(KeyCombo(HotKeyChar::u, ModifierFlags{}), ShortcutKey::annotationTypeRectangle);
    // The table is already registered, so the new shortcut counts only once this notification
    // makes it read the settings again.
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_TRUE(press(hotKeys, Qt::Key_U));
    EXPECT_FALSE(press(hotKeys, Qt::Key_R));
    // The delegate is told of the update during the post itself, before any key is pressed, which
    // is why that call comes first. R adds nothing to the list.
    EXPECT_EQ(delegate.calls, (QStringList{QStringLiteral("updated"), QStringLiteral("tool 1")}));
}

} // namespace
} // namespace orvel
