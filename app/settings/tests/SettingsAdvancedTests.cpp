/*
 * Checks the language pop-up of the Advanced settings tab against the stored language and the
 * languages a recogniser reports. A test registers a recogniser in the shared container, sets the
 * stored value if it needs one, and then opens a window with this single tab. What the form did is
 * read back from the pop-up and from UserDefaults. Registering and storing come before open(),
 * since the form is built and filled there.
 */
#include "app/library/ocr/TextRecognizer.h"
#include "app/settings/SettingsAdvancedViewController.h"
#include "app/settings/SettingsTabbedViewController.h"

#include "SettingsTestSupport.h"

#include <QComboBox>
#include <QListView>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::clickWithPointer;
using testing::processEventsUntil;
namespace XInput = testing::XInput;

// Read from UserDefaults under its raw name, so the tests see what is really stored and not what
// the settings object reports.
const QString languageKey = QStringLiteral("ocrLanguageSelected");

// A recogniser with a set list of installed languages and a set default.
class ListedLanguagesRecognizer final : public TextRecognizerService {
public:
    ListedLanguagesRecognizer(QStringList codes, QString defaultCode)
        : m_codes(std::move(codes)), m_default(std::move(defaultCode))
    {
    }

    // These tests need the lists of languages, not recognition, so this succeeds with no text. The
    // using declaration after it keeps the base class's overloads callable, which this override
    // would otherwise hide.
    TextRecognitionResult recognizeText(const QImage&, TextRecognitionRequest&) override
    {
        return TextRecognitionResult::success(QString());
    }
    using TextRecognizerService::recognizeText;
    void configureRequest(TextRecognitionRequest&, const QStringList&) const override {}
    QString defaultRecognitionLanguage() const override { return m_default; }
    QStringList supportedRecognitionLanguages() const override { return m_codes; }
    QList<TextRecognizerLanguage> supportedLanguages() const override
    {
        QList<TextRecognizerLanguage> languages;
        for (const QString& code : m_codes)
            languages.append(TextRecognizerLanguage(code));
        return languages;
    }

private:
    QStringList m_codes;
    QString m_default;
};

// The settings window on its Advanced tab, over the real settings.
class SettingsAdvancedTest : public ::testing::Test {
protected:
    // Drops the window while the services its form was made with still exist.
    void TearDown() override { m_window.reset(); }

    // Call it before open(). The default code is given separately from the list, so a test can
    // also name a default when nothing is installed.
    void useLanguages(const QStringList& codes, const QString& defaultCode = QStringLiteral("eng"))
    {
        ServiceContainer::shared().registerInstance<TextRecognizerService>(
            QStringLiteral("textRecognizerService"), std::make_shared<ListedLanguagesRecognizer>(codes, defaultCode));
    }
    void open()
    {
        // With one page given, the window selects it in its constructor, so the form exists before
        // the window shows.
        m_window = std::make_unique<SettingsWindowController>(
            QList<SettingsTabPage>{{SettingsTab::advanced, [] { return new SettingsAdvancedViewController; }}});
        testing::showAndWait(m_window.get());
    }

    QComboBox* popup() const
    {
        // Looked up at each call, because a test may open several windows in turn. The cast gives
        // null for another kind of tab, which cannot occur with this one page.
        auto* tab = qobject_cast<SettingsAdvancedViewController*>(m_window->tabbedViewController()->childViewController());
        return tab->ocrLanguagesPopupButton();
    }
    QStringList titles() const
    {
        QStringList shown;
        for (int index = 0; index < popup()->count(); ++index)
            shown.append(popup()->itemText(index));
        return shown;
    }
    // Empty when nothing is stored, so a missing value differs from every language code.
    static std::optional<QString> storedLanguage() { return UserDefaults::standard().value<QString>(languageKey); }

    testing::SettingsServices m_services;
    std::unique_ptr<SettingsWindowController> m_window;
};

TEST_F(SettingsAdvancedTest, TheInstalledEnglishIsListedAsEnglishAndChosenAtFirst)
{
    // The real recogniser is used here, so the test needs English to be installed for it on the
    // machine.
    ServiceContainer::shared().registerType<TextRecognizerService, TextRecognizer>(QStringLiteral("textRecognizerService"));
    open();

    // findData gives -1 for a code that is not listed; the assertion then ends the test before the
    // index is used.
    const int english = popup()->findData(QStringLiteral("eng"));
    ASSERT_GE(english, 0) << "English is not installed for the recogniser";
    EXPECT_EQ(popup()->itemText(english), QStringLiteral("English"));
    // The test stored nothing itself, so this value was written by opening the tab.
    EXPECT_EQ(storedLanguage(), QStringLiteral("eng"));
    EXPECT_EQ(popup()->currentIndex(), english);
}

TEST_F(SettingsAdvancedTest, ItemsShowTheLanguagesNameAfterItsFlagWhereItHasOne)
{
    useLanguages({QStringLiteral("eng"), QStringLiteral("deu"), QStringLiteral("chi_sim")});
    open();

    // The two regional indicator letters C and N, which together are drawn as one flag. English
    // and German are expected without a flag and without a leading space.
    const QString china = QString::fromUcs4(U"\U0001F1E8\U0001F1F3");
    EXPECT_EQ(titles(),
              (QStringList{QStringLiteral("English"), QStringLiteral("German"), china + QStringLiteral(" Chinese simplified")}));
}

TEST_F(SettingsAdvancedTest, TheStoredLanguageIsChosenAndChoosingAnotherStoresIt)
{
    useLanguages({QStringLiteral("eng"), QStringLiteral("deu"), QStringLiteral("chi_sim")});
    // Stored before the form is made, which picks its current item from it.
    UserDefaults::standard().setValue(languageKey, QStringLiteral("deu"));
    open();
    EXPECT_EQ(popup()->currentText(), QStringLiteral("German"));

    clickWithPointer(popup());
    // The keys below go to the open list. From German at index 1, Down moves to index 2, and
    // Return chooses it.
    ASSERT_TRUE(processEventsUntil([&] { return popup()->view()->isVisible(); })) << "the list did not open";
    XInput::key(QStringLiteral("Down"));
    XInput::key(QStringLiteral("Return"));
    // Key events arrive through the X server, so the stored value is waited for and not read at
    // once.
    ASSERT_TRUE(processEventsUntil([&] { return storedLanguage() == QStringLiteral("chi_sim"); }));
    EXPECT_EQ(popup()->currentIndex(), 2);
}

TEST_F(SettingsAdvancedTest, OpeningFillsInTheDefaultAndChoosesTheStoredLanguageWhenListed)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QStringList installed;
        QString recognizerDefault;
        QString storedAfter;
        int chosen;
    };
    // In the first case the default "eng" stands second in the list, hence index 1. In the last
    // one the recogniser names no default and "eng" is stored all the same, but the empty list
    // leaves the index at -1.
    const Case cases[] = {
        {"nothing stored", std::nullopt, {QStringLiteral("deu"), QStringLiteral("eng")}, QStringLiteral("eng"),
         QStringLiteral("eng"), 1},
        {"a default other than English", std::nullopt, {QStringLiteral("deu")}, QStringLiteral("deu"),
         QStringLiteral("deu"), 0},
        // No longer installed: kept, and nothing is chosen.
        {"stored language not installed", QStringLiteral("fra"), {QStringLiteral("eng")}, QStringLiteral("eng"),
         QStringLiteral("fra"), -1},
        {"no languages and no default", std::nullopt, {}, QString(), QStringLiteral("eng"), -1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        useLanguages(testCase.installed, testCase.recognizerDefault);
        // Writes the empty optional too, so that the language stored by the case before does not
        // remain.
        m_services.settings->ocrLanguageSelected().set(testCase.stored);
        open();

        EXPECT_EQ(storedLanguage(), testCase.storedAfter);
        EXPECT_EQ(popup()->count(), testCase.installed.size());
        EXPECT_EQ(popup()->currentIndex(), testCase.chosen);
        // The window goes before the next case registers another recogniser.
        m_window.reset();
    }
}

} // namespace
} // namespace orvel
