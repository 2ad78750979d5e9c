/*
 * Checks the translations between the app's keys and modifiers and the other forms they take:
 * Carbon numbers, raw values, typed names, Qt values, X11 keysyms and the text shown to people.
 * Most checks are tables of rows, each fed to one parameterised test that asks for the translation
 * and, where one exists, its reverse. The later parts build on the earlier ones: KeyCombo keeps a
 * key and modifiers as Carbon numbers, and HotKeyCombination pairs a key with a reduced modifier
 * set for lookup in a hash table. The fixtures hold no state.
 */
#include "app/core/hotkeys/HotKeyChar.h"
#include "app/core/hotkeys/HotKeyCombination.h"
#include "app/core/hotkeys/KeyCombo.h"
#include "app/core/hotkeys/ModifierFlags.h"
#include "app/core/tests/TestPrinters.h"

#include "Platform/hotkeys/KeySymbols.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// --- Keys -----------------------------------------------------------------

struct KeyRow {
    HotKeyChar key;
    std::uint32_t carbonKeyCode;
    const char* rawValue;
};

void PrintTo(const KeyRow& row, std::ostream* out)
{
    *out << row.rawValue;
}

// The rows where a wrong table shows first: neighbours with swapped codes,
// codes that skip a number, and every kind of raw value.
const KeyRow tellingKeys[] = {
    {HotKeyChar::a, 0x00, "a"},
    {HotKeyChar::b, 0x0B, "b"},
    {HotKeyChar::q, 0x0C, "q"},
    {HotKeyChar::one, 0x12, "1"},
    {HotKeyChar::five, 0x17, "5"},
    {HotKeyChar::six, 0x16, "6"},
    {HotKeyChar::zero, 0x1D, "0"},
    {HotKeyChar::l, 0x25, "l"},
    {HotKeyChar::equal, 0x18, "="},
    {HotKeyChar::minus, 0x1B, "-"},
    {HotKeyChar::comma, 0x2B, ","},
    {HotKeyChar::slash, 0x2C, "/"},
    {HotKeyChar::period, 0x2F, "."},
    {HotKeyChar::rightBracket, 0x1E, "rightBracket"},
    {HotKeyChar::quote, 0x27, "quote"},
    {HotKeyChar::grave, 0x32, "grave"},
    {HotKeyChar::keypad5, 0x57, "keypad5"},
    {HotKeyChar::keypad7, 0x59, "keypad7"},
    {HotKeyChar::keypad8, 0x5B, "keypad8"},
    {HotKeyChar::return_, 0x24, "return"},
    {HotKeyChar::tab, 0x30, "tab"},
    {HotKeyChar::space, 0x31, "space"},
    {HotKeyChar::delete_, 0x33, "delete"},
    {HotKeyChar::escape, 0x35, "escape"},
    {HotKeyChar::rightCommand, 0x36, "rightCommand"},
    {HotKeyChar::function, 0x3F, "function"},
    {HotKeyChar::f17, 0x40, "f17"},
    {HotKeyChar::f20, 0x5A, "f20"},
    {HotKeyChar::f5, 0x60, "f5"},
    {HotKeyChar::f12, 0x6F, "f12"},
    {HotKeyChar::f1, 0x7A, "f1"},
    {HotKeyChar::upArrow, 0x7E, "upArrow"},
};

class TellingKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(TellingKeys, HaveTheirCarbonCodeAndRawValueBothWays)
{
    const KeyRow& row = GetParam();
    // Each direction is compared with the row itself, because a round trip alone would not notice
    // two swapped codes, such as 0x17 for five and 0x16 for six.
    EXPECT_EQ(HotKeyChars::carbonKeyCode(row.key), row.carbonKeyCode);
    EXPECT_EQ(HotKeyChars::rawValue(row.key), QString::fromUtf8(row.rawValue));
    EXPECT_EQ(HotKeyChars::fromCarbonKeyCode(row.carbonKeyCode), row.key);
    EXPECT_EQ(HotKeyChars::fromRawValue(QString::fromUtf8(row.rawValue)), row.key);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, TellingKeys, ::testing::ValuesIn(tellingKeys));

TEST(HotKeyChar, EveryKeyHasItsOwnCodeAndRawValue)
{
    const std::vector<HotKeyChar>& keys = HotKeyChars::all();
    // The set sizes below are compared with this count. A set drops repeats, so 113 entries from
    // 113 keys mean that no two keys share a code or a raw value. Adding a key means raising all
    // three numbers, and the 112 in the keysym test.
    ASSERT_EQ(keys.size(), 113u);
    QSet<std::uint32_t> codes;
    QSet<QString> rawValues;
    for (HotKeyChar key : keys) {
        codes.insert(HotKeyChars::carbonKeyCode(key));
        rawValues.insert(HotKeyChars::rawValue(key));
        EXPECT_EQ(HotKeyChars::fromCarbonKeyCode(HotKeyChars::carbonKeyCode(key)), key);
        EXPECT_EQ(HotKeyChars::fromRawValue(HotKeyChars::rawValue(key)), key);
        EXPECT_EQ(HotKeyChars::fromString(HotKeyChars::rawValue(key)), key) << HotKeyChars::rawValue(key).toStdString();
    }
    EXPECT_EQ(codes.size(), 113);
    EXPECT_EQ(rawValues.size(), 113);
}

TEST(HotKeyChar, CodesOfNoKeyGiveNone)
{
    // 10, 52 and 66 are gaps between used codes, 0x7F comes right after upArrow at 0x7E, and the
    // last is the largest 32-bit number, so the lookup must handle both holes and far larger
    // input.
    for (std::uint32_t code : {10u, 52u, 66u, 0x7Fu, 0x80u, 0xFFFFFFFFu})
        EXPECT_EQ(HotKeyChars::fromCarbonKeyCode(code), std::nullopt) << code;
    // Raw values are matched exactly, unlike the names given to fromString(): "Return" differs in
    // case from "return", and the raw value of one is "1".
    EXPECT_EQ(HotKeyChars::fromRawValue(QStringLiteral("Return")), std::nullopt);
    EXPECT_EQ(HotKeyChars::fromRawValue(QStringLiteral("one")), std::nullopt);
}

struct ParsedName {
    const char* text;
    std::optional<HotKeyChar> key;
};

// Some rows are control characters, a space or a quote, so the text is escaped before it is
// printed.
void PrintTo(const ParsedName& row, std::ostream* out)
{
    *out << escapedForTestName(QString::fromUtf8(row.text)).toStdString();
}

// fromString() takes names in any case as well as typed characters, so "Seven" and "7" give the
// same key. Not every character is known: a quote mark gives quote, but a backtick gives none
// although the name Grave works. Input is not trimmed: "return " with a trailing space fails, and
// trimming would also destroy the single space and the tab, which are keys themselves.
const ParsedName parsedNames[] = {
    {"Return", HotKeyChar::return_},
    {"RETURN", HotKeyChar::return_},
    {"\r", HotKeyChar::return_},
    {"Seven", HotKeyChar::seven},
    {"7", HotKeyChar::seven},
    {"F12", HotKeyChar::f12},
    {"A", HotKeyChar::a},
    {"=", HotKeyChar::equal},
    {"\"", HotKeyChar::quote},
    {"quote", HotKeyChar::quote},
    {"\\", HotKeyChar::backslash},
    {";", HotKeyChar::semicolon},
    {" ", HotKeyChar::space},
    {"\t", HotKeyChar::tab},
    {"RightBracket", HotKeyChar::rightBracket},
    {"keypadDecimal", HotKeyChar::keypadDecimal},
    {"capslock", HotKeyChar::capsLock},
    {"PageDown", HotKeyChar::pageDown},
    {"Grave", HotKeyChar::grave},
    {"`", std::nullopt},
    {"]", std::nullopt},
    {"[", std::nullopt},
    {"'", std::nullopt},
    {"", std::nullopt},
    {"return ", std::nullopt},
    {"ctrl", std::nullopt},
};

class KeyNameParser : public ::testing::TestWithParam<ParsedName> {};

TEST_P(KeyNameParser, AcceptsNamesInAnyCaseAndTypedCharacters)
{
    EXPECT_EQ(HotKeyChars::fromString(QString::fromUtf8(GetParam().text)), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Names, KeyNameParser, ::testing::ValuesIn(parsedNames));

struct PlatformKey {
    HotKeyChar key;
    std::optional<Qt::Key> qtKey;
    // Needed beside the Qt key, because Qt uses Key_5 for the digit on the keypad as well as the
    // one on the main row.
    bool keypad;
    // The X keysym tables' name of the keysym to grab, none for Fn.
    const char* keysymName;
    const char* displayName;
};

void PrintTo(const PlatformKey& row, std::ostream* out)
{
    *out << HotKeyChars::rawValue(row.key).toStdString();
}

// Command is Ctrl, Control is Super, Option is Alt, and the Mac "delete" key
// is Backspace on PC keyboards.
const PlatformKey platformKeys[] = {
    {HotKeyChar::a, Qt::Key_A, false, "a", "A"},
    {HotKeyChar::one, Qt::Key_1, false, "1", "1"},
    {HotKeyChar::period, Qt::Key_Period, false, "period", "."},
    {HotKeyChar::grave, Qt::Key_QuoteLeft, false, "grave", "`"},
    {HotKeyChar::space, Qt::Key_Space, false, "space", "Space"},
    {HotKeyChar::return_, Qt::Key_Return, false, "Return", "Return"},
    {HotKeyChar::delete_, Qt::Key_Backspace, false, "BackSpace", "Backspace"},
    {HotKeyChar::forwardDelete, Qt::Key_Delete, false, "Delete", "Del"},
    {HotKeyChar::escape, Qt::Key_Escape, false, "Escape", "Esc"},
    {HotKeyChar::keypad5, Qt::Key_5, true, "KP_5", "Num+5"},
    {HotKeyChar::keypadEnter, Qt::Key_Enter, true, "KP_Enter", "Num+Enter"},
    {HotKeyChar::command, Qt::Key_Control, false, "Control_L", "Ctrl"},
    {HotKeyChar::rightOption, Qt::Key_Alt, false, "Alt_R", "Alt"},
    {HotKeyChar::control, Qt::Key_Meta, false, "Super_L", "Super"},
    {HotKeyChar::rightShift, Qt::Key_Shift, false, "Shift_R", "Shift"},
    {HotKeyChar::volumeUp, Qt::Key_VolumeUp, false, "XF86AudioRaiseVolume", "Volume Up"},
    {HotKeyChar::f12, Qt::Key_F12, false, "F12", "F12"},
    {HotKeyChar::upArrow, Qt::Key_Up, false, "Up", "Up"},
    {HotKeyChar::function, std::nullopt, false, nullptr, "Fn"},
};

class PlatformKeys : public ::testing::TestWithParam<PlatformKey> {};

TEST_P(PlatformKeys, MapToQtKeysX11KeysymsAndLinuxNames)
{
    const PlatformKey& row = GetParam();
    EXPECT_EQ(HotKeyChars::qtKey(row.key), row.qtKey);
    EXPECT_EQ(HotKeyChars::isKeypadKey(row.key), row.keypad);
    // The row's name is looked up only when there is one, so the null pointer of the Fn row never
    // reaches fromName() and none is expected instead.
    EXPECT_EQ(HotKeyChars::x11Keysym(row.key),
              row.keysymName ? KeySymbols::fromName(row.keysymName) : std::nullopt);
    EXPECT_EQ(HotKeyChars::displayName(row.key), QString::fromUtf8(row.displayName));
}

INSTANTIATE_TEST_SUITE_P(Keys, PlatformKeys, ::testing::ValuesIn(platformKeys));

TEST(HotKeyChar, EveryKeyButFnCanBeGrabbedAndMatched)
{
    // Keysyms must differ for each key that can be grabbed: 113 keys without Fn leave 112. Qt keys
    // are not counted this way, since Qt does not tell left from right there: rightOption is plain
    // Key_Alt, but its keysym is Alt_R.
    QSet<std::uint32_t> keysyms;
    for (HotKeyChar key : HotKeyChars::all()) {
        // Fn has neither a Qt key nor a keysym, so the assertions below would stop the test at it.
        if (key == HotKeyChar::function)
            continue;
        ASSERT_TRUE(HotKeyChars::qtKey(key)) << HotKeyChars::rawValue(key).toStdString();
        ASSERT_TRUE(HotKeyChars::x11Keysym(key)) << HotKeyChars::rawValue(key).toStdString();
        keysyms.insert(*HotKeyChars::x11Keysym(key));
    }
    EXPECT_EQ(keysyms.size(), 112);
}

// --- Modifiers ------------------------------------------------------------

struct ModifierRow {
    ModifierFlags flags;
    std::uint32_t carbonBits;
    Qt::KeyboardModifiers qtModifiers;
};

void PrintTo(const ModifierRow& row, std::ostream* out)
{
    *out << "carbon 0x" << std::hex << row.carbonBits;
}

// Each modifier has one bit on the Carbon side and combinations add up: command 0x100 and shift
// 0x200 make 0x300, and all four make 0x1B00. On the Qt side command becomes ControlModifier and
// control becomes MetaModifier, which is easy to get the wrong way round.
const ModifierRow modifierRows[] = {
    {{}, 0, Qt::NoModifier},
    {ModifierFlag::command, 0x100, Qt::ControlModifier},
    {ModifierFlag::shift, 0x200, Qt::ShiftModifier},
    {ModifierFlag::option, 0x800, Qt::AltModifier},
    {ModifierFlag::control, 0x1000, Qt::MetaModifier},
    {ModifierFlag::command | ModifierFlag::shift, 0x300, Qt::ControlModifier | Qt::ShiftModifier},
    {ModifierFlag::command | ModifierFlag::option | ModifierFlag::control | ModifierFlag::shift, 0x1B00,
     Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier},
};

class ModifierConversion : public ::testing::TestWithParam<ModifierRow> {};

TEST_P(ModifierConversion, CrossesBetweenCarbonQtAndFlags)
{
    const ModifierRow& row = GetParam();
    EXPECT_EQ(carbonFlags(row.flags), row.carbonBits);
    EXPECT_EQ(modifierFlagsFromCarbon(row.carbonBits), row.flags);
    EXPECT_EQ(qtModifiers(row.flags), row.qtModifiers);
    EXPECT_EQ(modifierFlagsFromQt(row.qtModifiers), row.flags);
}

INSTANTIATE_TEST_SUITE_P(Modifiers, ModifierConversion, ::testing::ValuesIn(modifierRows));

TEST(ModifierFlags, OnlyTheFourShortcutModifiersCross)
{
    // Caps lock, function and numericPad have no place in the Carbon number, so only command's
    // 0x100 is left.
    EXPECT_EQ(carbonFlags(ModifierFlag::capsLock | ModifierFlag::function | ModifierFlag::numericPad | ModifierFlag::command),
              0x100u);
    EXPECT_EQ(modifierFlagsFromCarbon(0x100 | 0x400 | 0x1 | 0x80000), ModifierFlags(ModifierFlag::command));
    // From Qt, the keypad state does come across, as numericPad, while GroupSwitchModifier leaves
    // nothing behind.
    EXPECT_EQ(modifierFlagsFromQt(Qt::KeypadModifier | Qt::GroupSwitchModifier), ModifierFlags(ModifierFlag::numericPad));
}

TEST(ShortcutModifiers, ListInDisplayOrderWithSymbolsAndLinuxNames)
{
    // The flags are combined in another order on purpose of the check: the list follows the fixed
    // display order of command, option, control, shift, and the symbols and names below rely on
    // it.
    const std::vector<ShortcutModifier> all = ShortcutModifiers::from(
        ModifierFlag::shift | ModifierFlag::control | ModifierFlag::option | ModifierFlag::command);
    EXPECT_EQ(all, (std::vector {ShortcutModifier::cmd, ShortcutModifier::option, ShortcutModifier::ctrl,
                                 ShortcutModifier::shift}));
    QString symbols;
    QStringList names;
    for (ShortcutModifier modifier : all) {
        symbols += ShortcutModifiers::symbol(modifier);
        names.append(ShortcutModifiers::name(modifier));
    }
    EXPECT_EQ(symbols, QStringLiteral("\u2318\u2325\u2303\u21E7"));
    EXPECT_EQ(names, (QStringList {"Ctrl", "Alt", "Super", "Shift"}));
}

// --- Key combinations -----------------------------------------------------

struct ComboText {
    std::uint32_t code;
    std::uint32_t modifiers;
    const char* symbols;
    const char* words;
};

void PrintTo(const ComboText& row, std::ostream* out)
{
    *out << row.words;
}

// Symbols use the key's raw value and words use its display name, so 0x08 with 0x100 gives a
// lower-case c in one and "Ctrl+C" in the other. For 0x13 with 0xA00, the modifiers split into
// 0x800 and 0x200, giving "Alt+Shift+2". A code that belongs to no key, such as 10 or 0x200, is
// shown as a question mark and keeps its modifiers.
const ComboText comboTexts[] = {
    {0x12, 0x300, "\u2318\u21E71", "Ctrl+Shift+1"},
    {0x13, 0xA00, "\u2325\u21E72", "Alt+Shift+2"},
    {0x2F, 0x100, "\u2318.", "Ctrl+."},
    {0x31, 0x000, "space", "Space"},
    {0x24, 0x000, "return", "Return"},
    {0x08, 0x100, "\u2318c", "Ctrl+C"},
    {0x00, 0x1B00, "\u2318\u2325\u2303\u21E7a", "Ctrl+Alt+Super+Shift+A"},
    {0x33, 0x1000, "\u2303delete", "Super+Backspace"},
    {10, 0x100, "\u2318?", "Ctrl+?"},
    {0x200, 0, "?", "?"},
};

class KeyComboTexts : public ::testing::TestWithParam<ComboText> {};

TEST_P(KeyComboTexts, ShowSymbolsAndLinuxWords)
{
    const ComboText& row = GetParam();
    const KeyCombo combo(row.code, row.modifiers);
    EXPECT_EQ(combo.description(), QString::fromUtf8(row.symbols));
    EXPECT_EQ(combo.displayText(), QString::fromUtf8(row.words));
}

INSTANTIATE_TEST_SUITE_P(Combos, KeyComboTexts, ::testing::ValuesIn(comboTexts));

TEST(KeyCombo, KeyAndModifiersReadAndWriteThroughTheStoredNumbers)
{
    KeyCombo combo(HotKeyChar::two, ModifierFlag::option | ModifierFlag::shift);
    EXPECT_EQ(combo.carbonKeyCode(), 0x13u);
    EXPECT_EQ(combo.carbonModifiers(), 0xA00u);

    // 0x900 is 0x100 plus 0x800, so the modifiers read back as command and option without any
    // separate copy to update.
    combo.setCarbonModifiers(0x900);
    EXPECT_EQ(combo.modifiers(), ModifierFlag::command | ModifierFlag::option);

    // Flags without a Carbon bit are lost when they are set: of these three only shift remains, as
    // 0x200.
    combo.setModifiers(ModifierFlag::capsLock | ModifierFlag::function | ModifierFlag::shift);
    EXPECT_EQ(combo.carbonModifiers(), 0x200u);

    combo.setCarbonKeyCode(10);
    EXPECT_EQ(combo.keyChar(), std::nullopt);
    // Setting no key stores 0, and 0 is also the code of the key a, so the combination then reads
    // as a. Callers cannot use keyChar() to learn that the key was removed.
    combo.setKeyChar(std::nullopt);
    EXPECT_EQ(combo.carbonKeyCode(), 0u);
    EXPECT_EQ(combo.keyChar(), HotKeyChar::a);
}

TEST(KeyCombo, StoredObjectRoundTripsAndComparesByBothFields)
{
    const KeyCombo combo(0x12, 0x300);
    const QVariantMap stored = combo.storedObject();
    EXPECT_EQ(stored.keys(), (QStringList {"carbonKeyCode", "carbonModifiers"}));
    EXPECT_EQ(KeyCombo::fromStoredObject(stored), combo);
    // The largest 32-bit values do not fit a signed 32-bit integer, so this fails if the stored
    // form narrows the numbers to one.
    EXPECT_EQ(KeyCombo::fromStoredObject(KeyCombo(0xFFFFFFFF, 0xFFFFFFFF).storedObject()), KeyCombo(0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_NE(combo, KeyCombo(0x12, 0x100));
    EXPECT_NE(combo, KeyCombo(0x13, 0x300));
}

TEST(KeyCombo, MalformedStoredObjectsGiveNone)
{
    // Each row departs from a usable object in one way: nothing or one field missing, text where a
    // number belongs, a negative number, a fraction, a list. 18 and 768 are 0x12 and 0x300, a
    // valid pair elsewhere in these tests. A one shifted by 32 is 4294967296, one more than an
    // unsigned 32-bit field can hold, and must be refused instead of wrapping to 0.
    const QVariantMap malformed[] = {
        {},
        {{"carbonKeyCode", 18}},
        {{"carbonModifiers", 768}},
        {{"carbonKeyCode", "18"}, {"carbonModifiers", 768}},
        {{"carbonKeyCode", 18}, {"carbonModifiers", -1}},
        {{"carbonKeyCode", qint64(1) << 32}, {"carbonModifiers", 0}},
        {{"carbonKeyCode", 1.5}, {"carbonModifiers", 0}},
        {{"carbonKeyCode", QVariantList {18}}, {"carbonModifiers", 0}},
    };
    for (const QVariantMap& object : malformed)
        EXPECT_EQ(KeyCombo::fromStoredObject(object), std::nullopt) << QVariant(object).toString().toStdString();
}

// --- In-window combinations -----------------------------------------------

struct ModifierSetRow {
    ModifierFlags flags;
    HotKeyModifiers expected;
};

void PrintTo(const ModifierSetRow& row, std::ostream* out)
{
    *out << "flags 0x" << std::hex << row.flags.toInt();
}

// The set holds at most one modifier, taken by a fixed order of precedence and not by importance
// to the shortcut: command with shift gives just shift, and command with caps lock just caps lock.
// Bits outside the named flags, such as those in 0x0000FFFF, give an empty set.
const ModifierSetRow modifierSetRows[] = {
    {ModifierFlag::command | ModifierFlag::shift, {HotKeyModifier::shift}},
    {ModifierFlag::capsLock | ModifierFlag::command, {HotKeyModifier::capsLock}},
    {ModifierFlag::command, {HotKeyModifier::command}},
    {ModifierFlag::option | ModifierFlag::command, {HotKeyModifier::option}},
    {ModifierFlag::numericPad | ModifierFlag::function, {HotKeyModifier::numericPad}},
    {ModifierFlag::function, {HotKeyModifier::function}},
    {{}, {}},
    {ModifierFlags::fromInt(0x0000FFFF), {}},
    {ModifierFlags::fromInt(0xFF000000), {}},
    // Every named flag lies inside the device-independent bits, so all of
    // them set gives the first named one.
    {ModifierFlags::fromInt(0xFFFF0000), {HotKeyModifier::capsLock}},
};

class HotKeyModifierReduction : public ::testing::TestWithParam<ModifierSetRow> {};

TEST_P(HotKeyModifierReduction, KeepsTheFirstModifierPresent)
{
    EXPECT_EQ(HotKeyModifierSets::from(GetParam().flags), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Flags, HotKeyModifierReduction, ::testing::ValuesIn(modifierSetRows));

TEST(HotKeyCombination, EqualityAndHashIgnoreTheTypedCharacters)
{
    const HotKeyCombination typed {HotKeyChar::z, QStringLiteral("z"), {HotKeyModifier::command}};
    const HotKeyCombination other {HotKeyChar::z, QStringLiteral("Ω"), {HotKeyModifier::command}};
    const HotKeyCombination untyped {HotKeyChar::z, std::nullopt, {HotKeyModifier::command}};
    EXPECT_EQ(typed, other);
    EXPECT_EQ(typed, untyped);
    // Equal combinations must hash alike, or the QHash lookups below would miss entries that
    // compare equal. Leaving the characters out of only one of the two functions would break this.
    EXPECT_EQ(qHash(typed), qHash(other));
    EXPECT_EQ(qHash(typed), qHash(untyped));
    EXPECT_NE(typed, (HotKeyCombination {HotKeyChar::z, QStringLiteral("z"), {HotKeyModifier::shift}}));
    EXPECT_NE(typed, (HotKeyCombination {HotKeyChar::y, QStringLiteral("z"), {HotKeyModifier::command}}));

    QHash<HotKeyCombination, QString> table {{typed, QStringLiteral("undo")}};
    EXPECT_EQ(table.value(untyped), QStringLiteral("undo"));
    // Follows a key press through the conversions: Qt's ControlModifier becomes the command flag,
    // which reduces to the command modifier. The entry is found although "Z" was typed and "z" was
    // stored.
    const HotKeyCombination pressed {HotKeyChar::z, QStringLiteral("Z"),
                                     HotKeyModifierSets::from(modifierFlagsFromQt(Qt::ControlModifier))};
    EXPECT_EQ(table.value(pressed), QStringLiteral("undo"));
}

} // namespace
