/*
 * Checks that the controls of the Menu bar settings tab and the stored values behind them agree in
 * both directions. A test opens the window, works a control with the pointer, reads the stored
 * value through UserDefaults, then calls reselect() so that a newly built form has to read it
 * back. Since reselect() destroys the old form, controls are fetched through tab() again
 * afterwards. The cache test also watches a file: pictures saved into the library folder make the
 * index service write the index whose size the label shows.
 */
#include "app/library/ocr/OCRItemsManager.h"
#include "app/settings/SettingsMenuBarViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/testing/FixedTextRecognizer.h"

#include "SettingsTabTestSupport.h"

#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::chooseWithPointer;
using testing::clickWithPointer;
using testing::processEventsFor;
using testing::processEventsUntil;
using testing::toggleWithPointer;

// The settings window on its Menu bar tab, over the real settings and the
// real text index of the test's home, whose recogniser reads fixed texts.
class SettingsMenuBarTest : public testing::SettingsTabTest<SettingsMenuBarViewController, SettingsTab::menuBar> {
protected:
    // Runs before the test body and so before open(): the library folder must exist for capture()
    // to save into it, and the index service and its recogniser are registered before a window can
    // ask for them.
    void SetUp() override
    {
        QDir().mkpath(testing::LibraryServices::libraryFolder());
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<TextRecognizerService>(
            QStringLiteral("textRecognizerService"),
            std::make_shared<testing::FixedTextRecognizer>(QStringList(8, QStringLiteral("Quarterly report"))));
        container.registerType<OCRItemsService, OCRItemsManager>(QStringLiteral("ocrItemsService"));
    }

    static QString indexFile()
    {
        return testing::fileIn(testing::LibraryServices::internalFolder(), QStringLiteral("ocr_menu_items_data.json"));
    }
    // Uses the default locale. From 1024 bytes on, the text is rounded to two decimals, so 2048
    // and 2049 bytes both read "2.00 KiB" and equal texts do not prove equal sizes.
    static QString sizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes); }
    // Puts a picture into the library, which the index recognises and keeps.
    static void capture(const QString& name)
    {
        // A failed assertion here returns from capture() alone; the calling test runs on and then
        // fails while waiting for the index.
        ASSERT_TRUE(testing::filledImage(QSize(16, 16), Qt::white)
                        .save(testing::fileIn(testing::LibraryServices::libraryFolder(), name), "PNG"));
    }
    // Waits until the label shows the index file's size as it is on disk.
    bool showsTheIndexSize() const
    {
        // The file is measured again on every poll, because it may be replaced during the wait.
        // Without the check that it exists, a missing file would count as size 0 and match a label
        // that still says "0 bytes".
        return processEventsUntil(
            [&] {
                return QFileInfo::exists(indexFile())
                    && tab().ocrCacheSizeValueLabel()->text() == sizeText(QFileInfo(indexFile()).size());
            },
            std::chrono::seconds(60));
    }
};

TEST_F(SettingsMenuBarTest, ClearingTheCacheRemovesTheIndexAndTheSizeFollowsTheFolder)
{
    // Recognition at idle priority may wait long on a busy machine.
    m_services.settings->setOcrCPUUsage(OCRCPUUsage::normal);
    open();
    EXPECT_EQ(tab().ocrCacheSizeValueLabel()->text(), QStringLiteral("0 bytes"));

    // The index is written under another name and renamed into place.
    capture(QStringLiteral("first.png"));
    ASSERT_TRUE(showsTheIndexSize()) << tab().ocrCacheSizeValueLabel()->text().toStdString();
    // An empty index file would also satisfy the wait above, with 0 bytes on both sides, so this
    // demands real content.
    EXPECT_NE(tab().ocrCacheSizeValueLabel()->text(), QStringLiteral("0 bytes"));

    clickWithPointer(tab().ocrClearCacheButton());
    ASSERT_TRUE(processEventsUntil([&] { return tab().ocrCacheSizeValueLabel()->text() == QStringLiteral("0 bytes"); }));
    // There is no second wait: once the label says zero, the file must already be gone.
    EXPECT_FALSE(QFileInfo::exists(indexFile()));

    // The next recognised capture writes the index again.
    capture(QStringLiteral("second.png"));
    EXPECT_TRUE(showsTheIndexSize());

    // A new form measures the file as it is.
    QPointer<QLabel> oldLabel = tab().ocrCacheSizeValueLabel();
    reselect();
    // The QPointer turns null when its label is deleted, which proves that the next line reads a
    // new form and not the old one.
    EXPECT_TRUE(oldLabel.isNull());
    EXPECT_EQ(tab().ocrCacheSizeValueLabel()->text(), sizeText(QFileInfo(indexFile()).size()));
}

TEST_F(SettingsMenuBarTest, ThePopUpsReadAndWriteTheirSettings)
{
    struct Case {
        const char* key;
        // A pointer to the getter, not to the pop-up: reselect() deletes the pop-up, so it is
        // looked up again on the current form at each use.
        QComboBox* (SettingsMenuBarViewController::*popup)() const;
        QStringList titles;
    };
    const Case cases[] = {
        {"ocrRecognitionObjectsValue", &SettingsMenuBarViewController::useOCRRecognitionForPopupButton,
         {QStringLiteral("Screenshots"), QStringLiteral("Screenshots and recordings")}},
        {"ocrCPUUsageType", &SettingsMenuBarViewController::ocrCPUUsagePopupButton,
         {QStringLiteral("Background"), QStringLiteral("Normal")}},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        const QString key = QLatin1String(test.key);
        EXPECT_EQ(testing::entryTitles((tab().*test.popup)()), test.titles);
        EXPECT_EQ((tab().*test.popup)()->currentIndex(), 0);

        chooseWithPointer((tab().*test.popup)(), test.titles[1]);
        EXPECT_EQ(UserDefaults::standard().value<int>(key), 1);
        reselect();
        EXPECT_EQ((tab().*test.popup)()->currentIndex(), 1);
        chooseWithPointer((tab().*test.popup)(), test.titles[0]);
        EXPECT_EQ(UserDefaults::standard().value<int>(key), 0);

        // Only 1 means the second entry.
        for (const int stored : {7, 2, -1}) {
            // Written past the open form, which is why reselect() must follow. A stored 2 is not
            // clamped to the last entry, row 1, but falls back to row 0, as do 7 and -1.
            UserDefaults::standard().setValue(key, stored);
            reselect();
            EXPECT_EQ((tab().*test.popup)()->currentIndex(), 0) << stored;
        }
    }
}

TEST_F(SettingsMenuBarTest, TurningRecognitionOffDisablesItsChoicesButNotTheCache)
{
    open();
    EXPECT_TRUE(tab().enableOCRFeatureCheckbox()->isChecked());
    // A function and not a list, because the widgets are replaced by each reselect() in the loop
    // below.
    const auto dependents = [&] {
        return QList<QWidget*>{tab().useOCRRecognitionForLabel(), tab().useOCRRecognitionForPopupButton(),
                               tab().ocrCPUUsageLabel(), tab().ocrCPUUsagePopupButton()};
    };

    // The order matters: the checkbox starts checked, so the first toggle gives false and the
    // second true.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        toggleWithPointer(tab().enableOCRFeatureCheckbox());
        EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("enableOCRFeature")), on);
        // Round 0 looks at the form that was just toggled, round 1 at one built from the stored
        // value. The reselect() at the end of round 1 leaves a fresh form for the next toggle.
        for (int round = 0; round < 2; ++round) {
            for (QWidget* control : dependents())
                EXPECT_EQ(control->isEnabled(), on) << control->metaObject()->className();
            EXPECT_TRUE(tab().ocrClearCacheButton()->isEnabled());
            EXPECT_TRUE(tab().moveToTrashCheckbox()->isEnabled());
            // A new form reads the same.
            reselect();
        }
    }
}

TEST_F(SettingsMenuBarTest, TheTrashCheckboxWritesItsSetting)
{
    open();
    EXPECT_TRUE(tab().moveToTrashCheckbox()->isChecked());
    toggleWithPointer(tab().moveToTrashCheckbox());
    // Off must be stored as an explicit false; a missing key would not compare equal.
    EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("trashMenuBarItems")), false);
    reselect();
    EXPECT_FALSE(tab().moveToTrashCheckbox()->isChecked());
    toggleWithPointer(tab().moveToTrashCheckbox());
    EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("trashMenuBarItems")), true);
}

} // namespace
} // namespace orvel
