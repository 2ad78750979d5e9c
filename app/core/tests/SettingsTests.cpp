/*
 * Checks the general preferences: the default each one gives, the key and form it is stored in,
 * what unusable stored values read as, and how migration changes them. Settings objects share the
 * process-wide UserDefaults store, so a test can write through one object or the raw store and
 * read through another. The common fixture puts the store back after each test. Migration tests
 * depend on order: they prepare the marks and values first, then call migrateIfNeeded(), then
 * read.
 */
#include "app/core/settings/Settings.h"
#include "app/core/tests/TestPrinters.h"
#include "app/testing/SettingsAsFound.h"

#include "Platform/defaults/UserDefaults.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Fetches the store at each use instead of keeping a reference, so code that runs after
// resetStandard() works with what standard() returns then.
UserDefaults& defaults()
{
    return UserDefaults::standard();
}

using BoolHolder = const UserDefaultsValue<bool>& (SettingsService::*)() const;

struct BooleanPreference {
    // A pointer to the accessor, not to a value, so that one test body can reach each preference
    // on its own Settings object.
    BoolHolder holder;
    const char* key;
    bool defaultValue;
};

void PrintTo(const BooleanPreference& row, std::ostream* out)
{
    *out << row.key;
}

// Keys are spelled out because they do not always follow the accessor's name:
// disableTooltipsBeforeCapture is stored as disableTooltipsDuringCapture. Changing a key would
// make values stored earlier read as the default.
const BooleanPreference booleanPreferences[] = {
    {&SettingsService::hideCursorButtonsBeforeCapture, "hideCursorsButtonBeforeCapture", false},
    {&SettingsService::disableTooltipsBeforeCapture, "disableTooltipsDuringCapture", false},
    {&SettingsService::animateMenuBarAppearance, "animateMenuBarAppearance", true},
    {&SettingsService::highlightMouseClicks, "highlightMouseClicks", false},
    {&SettingsService::experimentalFeatures, "experimentalFeatures", false},
    {&SettingsService::solidColorForObfuscateTool, "solidColorForObfuscateTool", false},
    {&SettingsService::experimentalDisplaySupport, "experimentalDisplaySupport", false},
    {&SettingsService::stopScreencastOnMenuBarItem, "stopScreencastOnMenuBarItem", true},
    {&SettingsService::enableOCRFeature, "enableOCRFeature", true},
    {&SettingsService::trashMenuBarItems, "trashMenuBarItems", true},
    {&SettingsService::redactEmailsEnabled, "redactEmailsEnabled", false},
};

// Each test puts back the settings it stores.
class SettingsTest : public ::testing::Test {
protected:
    const orvel::testing::SettingsAsFound m_settingsAtStart;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from SettingsTest.
class BooleanPreferences : public SettingsTest, public ::testing::WithParamInterface<BooleanPreference> {
protected:
    Settings settings;
};

TEST_P(BooleanPreferences, ReadTheirKeyAndFallBackToTheDefault)
{
    const BooleanPreference& row = GetParam();
    const UserDefaultsValue<bool>& holder = (settings.*row.holder)();
    const QString key = QString::fromLatin1(row.key);
    EXPECT_EQ(holder.key(), key);
    EXPECT_EQ(holder.get(), row.defaultValue);

    // The opposite of the default is stored, so the result cannot come from the fallback. The same
    // holder sees it at once, which shows that get() reads the store and keeps no copy.
    defaults().setValue(key, !row.defaultValue);
    EXPECT_EQ(holder.get(), !row.defaultValue);

    // Text is not turned into a bool, so "yes" counts as unusable and gives the default, whichever
    // that is.
    defaults().setObject(key, QStringLiteral("yes"));
    EXPECT_EQ(holder.get(), row.defaultValue);
    EXPECT_EQ(defaults().object(key), QVariant(QStringLiteral("yes"))) << "reading never rewrites the store";

    holder.set(!row.defaultValue);
    EXPECT_EQ(defaults().value<bool>(key), !row.defaultValue);
}

INSTANTIATE_TEST_SUITE_P(Settings, BooleanPreferences, ::testing::ValuesIn(booleanPreferences));

TEST_F(SettingsTest, TextAndOptionalPreferencesHaveTheirDefaults)
{
    Settings settings(QStringLiteral("https://share.example"));
    EXPECT_EQ(settings.domain(), QStringLiteral("https://share.example"));
    EXPECT_EQ(settings.defaultAnnotationMode(), AnnotationMode::arrow);
    EXPECT_EQ(settings.textAnnotationsFontFamily().get(), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(settings.textAnnotationsFontName().get(), QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(settings.textAnnotationsFontFamily().get(), settings.defaultFontFamily());
    EXPECT_EQ(settings.textAnnotationsFontName().get(), settings.defaultFont());

    // These have no default of their own: an absent key reads as none, and the caller must decide
    // what that means.
    EXPECT_EQ(settings.enableScreenshotSound().get(), std::nullopt);
    EXPECT_EQ(settings.captureWindowsShadows().get(), std::nullopt);
    EXPECT_EQ(settings.orvelUserFilesDirectory().get(), std::nullopt);
    EXPECT_EQ(settings.ocrLanguageSelected().get(), std::nullopt);
    EXPECT_EQ(settings.timerBeforeScreencastSeconds().get(), std::nullopt);

    settings.timerBeforeScreencastSeconds().set(5);
    EXPECT_EQ(defaults().value<int>(QStringLiteral("timerBeforeScreencastSeconds")), 5);
    // Setting none removes the key instead of storing an empty value, so the preference is absent
    // again.
    settings.timerBeforeScreencastSeconds().set(std::nullopt);
    EXPECT_FALSE(defaults().contains(QStringLiteral("timerBeforeScreencastSeconds")));

    settings.orvelUserFilesDirectory().set(QStringLiteral("/data/captures"));
    EXPECT_EQ(Settings().orvelUserFilesDirectory().get(), QStringLiteral("/data/captures"));
}

TEST_F(SettingsTest, ThePicturesDecoratorsShadowIsAPercentThatStartsAt55)
{
    Settings settings;
    const UserDefaultsValue<int>& shadow = settings.socialEditorShadowPercent();
    EXPECT_EQ(shadow.key(), QStringLiteral("socialEditorShadowPercent"));
    EXPECT_EQ(shadow.get(), 55);

    shadow.set(20);
    EXPECT_EQ(defaults().value<int>(QStringLiteral("socialEditorShadowPercent")), 20);
    // The fraction is neither cut nor rounded to 20; it is refused as a whole and the default
    // returns.
    defaults().setObject(QStringLiteral("socialEditorShadowPercent"), 20.5);
    EXPECT_EQ(shadow.get(), 55) << "a stored fraction is no percent";
}

TEST_F(SettingsTest, FreshInstallAfterMigrationReadsTheCurrentDefaults)
{
    Settings settings;
    settings.migrateIfNeeded();

    // Migration writes these zeros itself, and they stand for the same choices the getters give
    // for absent keys. The two marks record that both steps have run.
    EXPECT_EQ(defaults().value<qint64>(QStringLiteral("afterSelectionAction")), 0);
    EXPECT_EQ(defaults().value<qint64>(QStringLiteral("ocrRecognitionObjectsValue")), 0);
    EXPECT_EQ(defaults().value<qint64>(QStringLiteral("ocrCPUUsageType")), 0);
    EXPECT_EQ(defaults().value<bool>(QStringLiteral("settings_migration_v1_keys")), true);
    EXPECT_EQ(defaults().value<bool>(QStringLiteral("settings_migration_v2_keys")), true);
    EXPECT_EQ(settings.afterSelectionAction(), AfterSelectionAction::showSelectedArea);
    EXPECT_TRUE(settings.enableOCRFeature().get());
    EXPECT_TRUE(settings.animateMenuBarAppearance().get());
    EXPECT_TRUE(settings.stopScreencastOnMenuBarItem().get());
    EXPECT_EQ(settings.ocrRecognitionObjects(), OCRRecognitionObjects::screenshots);
    EXPECT_EQ(settings.ocrCPUUsage(), OCRCPUUsage::background);
}

TEST_F(SettingsTest, MigrationRunsEachStepOnce)
{
    Settings settings;
    settings.migrateIfNeeded();
    // The three values differ from what a fresh migration leaves, so a step that ran again and
    // reset one of them would show.
    settings.setAfterSelectionAction(AfterSelectionAction::pinSelection);
    settings.enableOCRFeature().set(false);
    settings.setOcrCPUUsage(OCRCPUUsage::normal);

    settings.migrateIfNeeded();

    EXPECT_EQ(settings.afterSelectionAction(), AfterSelectionAction::pinSelection);
    EXPECT_FALSE(settings.enableOCRFeature().get());
    EXPECT_EQ(settings.ocrCPUUsage(), OCRCPUUsage::normal);
}

TEST_F(SettingsTest, InstallThatRanOnlyTheFirstStepGetsTheSelectedAreaBackOnce)
{
    // With the first mark set, only the second step may run. It puts afterSelectionAction back
    // from 1 to the selected area, but leaves enableOCRFeature and ocrCPUUsageType alone, as those
    // values may be the user's own choice by now.
    defaults().setValue(QStringLiteral("settings_migration_v1_keys"), true);
    defaults().setValue(QStringLiteral("afterSelectionAction"), qint64(1));
    defaults().setValue(QStringLiteral("enableOCRFeature"), false);
    defaults().setValue(QStringLiteral("ocrCPUUsageType"), qint64(1));
    Settings settings;

    settings.migrateIfNeeded();

    EXPECT_EQ(settings.afterSelectionAction(), AfterSelectionAction::showSelectedArea);
    EXPECT_FALSE(settings.enableOCRFeature().get());
    EXPECT_EQ(settings.ocrCPUUsage(), OCRCPUUsage::normal);
    EXPECT_EQ(defaults().value<bool>(QStringLiteral("settings_migration_v2_keys")), true);
}

struct IntegerChoice {
    // One value is stored under all three keys, so a row shows how each preference reads the same
    // input.
    QVariant stored;
    AfterSelectionAction afterSelection;
    OCRRecognitionObjects recognitionObjects;
    OCRCPUUsage cpuUsage;
};

void PrintTo(const IntegerChoice& row, std::ostream* out)
{
    *out << (row.stored.isValid() ? row.stored.typeName() + std::string(" ") + row.stored.toString().toStdString()
                                  : std::string("absent"));
}

// The preferences treat unknown numbers differently: 2 and -1 read as pinSelection, as 1 does,
// while the two OCR preferences fall back to what 0 means. Text is not converted, so "1" reads
// like an absent value and not like the number 1.
const IntegerChoice integerChoices[] = {
    {QVariant(), AfterSelectionAction::showSelectedArea, OCRRecognitionObjects::screenshots, OCRCPUUsage::background},
    {qint64(0), AfterSelectionAction::showSelectedArea, OCRRecognitionObjects::screenshots, OCRCPUUsage::background},
    {qint64(1), AfterSelectionAction::pinSelection, OCRRecognitionObjects::screenshotsAndMovies, OCRCPUUsage::normal},
    {qint64(2), AfterSelectionAction::pinSelection, OCRRecognitionObjects::screenshots, OCRCPUUsage::background},
    {qint64(-1), AfterSelectionAction::pinSelection, OCRRecognitionObjects::screenshots, OCRCPUUsage::background},
    {QStringLiteral("1"), AfterSelectionAction::showSelectedArea, OCRRecognitionObjects::screenshots,
     OCRCPUUsage::background},
};

class IntegerChoices : public SettingsTest, public ::testing::WithParamInterface<IntegerChoice> {};

TEST_P(IntegerChoices, ReadAsThePlatformReadsIntegers)
{
    const IntegerChoice& row = GetParam();
    // Migration is not run here, because it could replace the stored values before they are read.
    for (const char* key : {"afterSelectionAction", "ocrRecognitionObjectsValue", "ocrCPUUsageType"})
        defaults().setObject(QLatin1StringView(key), row.stored);
    Settings settings;
    EXPECT_EQ(settings.afterSelectionAction(), row.afterSelection);
    EXPECT_EQ(settings.ocrRecognitionObjects(), row.recognitionObjects);
    EXPECT_EQ(settings.ocrCPUUsage(), row.cpuUsage);
}

INSTANTIATE_TEST_SUITE_P(Settings, IntegerChoices, ::testing::ValuesIn(integerChoices));

TEST_F(SettingsTest, SelectionPresetReadsUnknownTextsAsFreeform)
{
    Settings settings;
    EXPECT_EQ(settings.selectionPresetType(), SelectionPresetType::freeform);
    for (SelectionPresetType type : {SelectionPresetType::fullScreen, SelectionPresetType::p_9_16,
                                     SelectionPresetType::p_1_1, SelectionPresetType::p_16_9}) {
        settings.setSelectionPresetType(type);
        EXPECT_EQ(settings.selectionPresetType(), type);
    }
    // The last type set by the loop was p_16_9. Its stored text is fixed here, since a round trip
    // alone would accept any spelling.
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("selectionPresetType")), QStringLiteral("p_16_9"));
    for (const char* stored : {"square", "FullScreen", ""}) {
        defaults().setValue(QStringLiteral("selectionPresetType"), QString::fromLatin1(stored));
        EXPECT_EQ(settings.selectionPresetType(), SelectionPresetType::freeform) << stored;
    }
}

TEST_F(SettingsTest, LatestSelectionRoundTripsAndIsRemovedWithNone)
{
    Settings settings;
    EXPECT_EQ(settings.latestSelection(), std::nullopt);
    settings.saveLatestSelection(QRectF(10.5, -20, 300, 200.25));
    EXPECT_EQ(settings.latestSelection(), QRectF(10.5, -20, 300, 200.25));
    // QVariantMap keeps its keys sorted, which is why height comes first.
    EXPECT_EQ(defaults().value<QVariantMap>(QStringLiteral("latestSelection"))->keys(),
              (QStringList {"height", "width", "x", "y"}));

    settings.saveLatestSelection(std::nullopt);
    EXPECT_EQ(settings.latestSelection(), std::nullopt);
    EXPECT_FALSE(defaults().contains(QStringLiteral("latestSelection")));
}

TEST_F(SettingsTest, LatestSelectionThatIsIncompleteOrNotNumbersReadsAsNone)
{
    // One number missing, one number given as text, and one extra entry that is text. The last has
    // all four numbers and is still refused, so the whole map must hold numbers. An extra number
    // is allowed: the map with scale further down reads as a normal rectangle.
    const QVariantMap unusable[] = {
        {{"x", 1}, {"y", 2}, {"width", 3}},
        {{"x", "1"}, {"y", 2}, {"width", 3}, {"height", 4}},
        {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}, {"note", "kept"}},
    };
    Settings settings;
    for (const QVariantMap& stored : unusable) {
        defaults().setObject(QStringLiteral("latestSelection"), stored);
        EXPECT_EQ(settings.latestSelection(), std::nullopt);
    }
    defaults().setObject(QStringLiteral("latestSelection"), QStringLiteral("0,0,10,10"));
    EXPECT_EQ(settings.latestSelection(), std::nullopt);
    defaults().setObject(QStringLiteral("latestSelection"), QVariantMap {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}, {"scale", 2}});
    EXPECT_EQ(settings.latestSelection(), QRectF(1, 2, 3, 4));
}

TEST_F(SettingsTest, IdentityValuesAreMadeOnFirstReadAndKeptAcrossLaunches)
{
    // The temporary object makes the ID and stores it. The pattern asks for capital hexadecimal
    // digits in groups of 8, 4, 4, 4 and 12, without braces.
    const QString userID = Settings().userID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(userID).hasMatch())
        << userID.toStdString();
    const QDateTime firstSeen = Settings().firstSeen();
    EXPECT_LE(firstSeen.secsTo(QDateTime::currentDateTime()), 60);

    // Plays the part of a new launch: the objects read afterwards must find both values again and
    // not make new ones. Comparing the dates exactly also means the stored form may not lose
    // precision.
    UserDefaults::resetStandard();

    Settings relaunched;
    EXPECT_EQ(relaunched.userID(), userID);
    EXPECT_EQ(relaunched.firstSeen(), firstSeen);
}

// Another kind, or a date that is none, as a file holding {"$date": ""}
// reads.
TEST_F(SettingsTest, FirstSeenThatIsNoUsableDateIsReplacedByADate)
{
    for (const QVariant& stored : {QVariant(QStringLiteral("yesterday")), QVariant(QDateTime())}) {
        defaults().setObject(QStringLiteral("firstSeen"), stored);
        const QDateTime firstSeen = Settings().firstSeen();
        EXPECT_TRUE(firstSeen.isValid());
        // The new date must be written back over the unusable one, or each later read would make
        // another.
        EXPECT_EQ(defaults().value<QDateTime>(QStringLiteral("firstSeen")), firstSeen);
    }
}

} // namespace
