/*
 * Drives the settings window's Text tab with X pointer clicks and key presses, then checks that
 * the pop-ups, the example text's font and the stored family and face agree. The window tests seed
 * the stored pair where they need one before opening the window, because the form shows what was
 * stored when it is made. Expected faces come from FontSelectorHelper and FontNameResolver, so
 * those tests follow the fonts installed. The last two tests call FontSelectorHelper without a
 * window and pin its answers to fixed DejaVu faces.
 */
#include "app/settings/FontSelectorHelper.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsTextViewController.h"

#include "SettingsTestSupport.h"

#include "Annotations/model/FontNameResolver.h"

#include <QComboBox>
#include <QListView>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::clickWithPointer;
using testing::processEventsFor;
using testing::processEventsUntil;
namespace XInput = testing::XInput;

// The two keys make one choice: a family name and the PostScript name of a face in it, such as
// DejaVu Sans with DejaVuSans-Bold.
const QString familyKey = QStringLiteral("textAnnotationsFontFamily");
const QString fontNameKey = QStringLiteral("textAnnotationsFontName");
// Needed only to resolve a font; the tests compare family, weight and slant, not size.
constexpr double examplePointSize = 30;

// Gives nullopt for a key never written, which the fresh-install test must tell apart from a
// stored empty string.
std::optional<QString> stored(const QString& key)
{
    return UserDefaults::standard().value<QString>(key);
}

// The order matters: a face's position here is taken as its row in the type pop-up. An unknown
// family gives an empty list, so callers use value(), which returns a default FontMember instead
// of reading out of range.
QList<FontMember> membersOf(const QString& family)
{
    return FontSelectorHelper::members(family);
}

// Chooses the item below the chosen one as people do: a click opens the
// pop-up's list, Down moves to the next item and Return takes it.
void chooseNextItem(QComboBox* popup)
{
    // Read before any input, since the final wait compares against it: starting from row 2, it
    // waits for row 3. The chosen item must not be the last one, or the wait runs out. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    const int chosen = popup->currentIndex();
    clickWithPointer(popup);
    // The keys go through the X server, so the list must be up to receive them.
    ASSERT_TRUE(processEventsUntil([&] { return popup->view()->isVisible(); })) << "the list did not open";
    XInput::key(QStringLiteral("Down"));
    XInput::key(QStringLiteral("Return"));
    ASSERT_TRUE(processEventsUntil([&] { return !popup->view()->isVisible() && popup->currentIndex() == chosen + 1; }))
        << "the next item was not taken";
}

// The settings window on its Text tab, over the real settings and the fonts
// of the machine; alerts are recorded.
class SettingsTextTest : public ::testing::Test {
protected:
    // Destroys the window while the services and their recorded alerts still exist.
    void TearDown() override { m_window.reset(); }

    void open()
    {
        // The new window is built before the assignment destroys an old one, so tests that open
        // twice reset m_window first.
        m_window = std::make_unique<SettingsWindowController>(
            QList<SettingsTabPage>{{SettingsTab::text, [] { return new SettingsTextViewController; }}});
        testing::showAndWait(m_window.get());
    }
    // Does not check the pair, so a test can store a face that is missing or belongs to another
    // family. Call it before open().
    void store(const QString& family, const QString& fontName)
    {
        UserDefaults::standard().setValue(familyKey, family);
        UserDefaults::standard().setValue(fontNameKey, fontName);
    }

    // Looked up on each call from the form now shown, so it needs an open window, and the
    // reference lasts no longer than that form.
    FontSelectionView& view() const
    {
        auto* tab = qobject_cast<SettingsTextViewController*>(m_window->tabbedViewController()->childViewController());
        return *tab->fontSelectionView();
    }
    QString shownFamily() const { return view().fontFamilyPopup()->currentText(); }
    QString shownType() const { return view().fontTypePopup()->currentText(); }
    // The font the example text is set in.
    QFont exampleFont() const { return view().textExampleField()->font(); }
    // The alerts shown once the queued ones had their turn.
    QStringList alertsShown() const
    {
        // The absence of an alert cannot be waited for, so this lets a fixed time pass; a late
        // second alert is caught too.
        processEventsFor(std::chrono::milliseconds(200));
        return m_services.alerts->errors;
    }
    QFont defaultStandIn() const
    {
        // The default font itself need not be installed; the resolver then gives an installed font
        // in its place. EXPECT is used because ASSERT cannot return from a function with a result.
        const std::optional<QFont> font = FontNameResolver::font(m_services.settings->defaultFont(), examplePointSize);
        EXPECT_TRUE(font) << "no installed family stands in for the default font";
        return font.value_or(QFont());
    }

    // Declared before m_window, so the services are registered before a window is made and outlive
    // it.
    testing::SettingsServices m_services;
    std::unique_ptr<SettingsWindowController> m_window;
};

TEST_F(SettingsTextTest, AFreshInstallShowsTheFaceTheDefaultFontStandsForWithoutAnAlert)
{
    const QFont standIn = defaultStandIn();
    open();

    EXPECT_EQ(alertsShown(), QStringList());
    EXPECT_EQ(shownFamily(), standIn.family());
    const QList<FontMember> members = membersOf(standIn.family());
    const auto shown = std::find_if(members.cbegin(), members.cend(),
                                    [&](const FontMember& member) { return member.partName == shownType(); });
    ASSERT_NE(shown, members.cend()) << shownType().toStdString();
    EXPECT_EQ(shown->fontWeight, standIn.weight());
    EXPECT_EQ(shown->isItalic(), standIn.italic());
    EXPECT_EQ(exampleFont().family(), standIn.family());
    EXPECT_EQ(exampleFont().weight(), standIn.weight());
    // Nothing chosen, nothing stored: the default stays the default.
    EXPECT_EQ(stored(familyKey), std::nullopt);
    EXPECT_EQ(stored(fontNameKey), std::nullopt);
}

TEST_F(SettingsTextTest, AStoredFontThatIsNotInstalledGivesWayToTheFirstFamilyAndIsReported)
{
    struct Case {
        const char* family;
        const char* fontName;
        const char* alert;
    };
    // The first case fails on the family, the second on the face, although DejaVu Sans is
    // installed. Both fall back to the first family of all, not to the first face of the stored
    // family.
    const Case cases[] = {
        {"No Such Family", "NoSuchFamily-Bold",
         "Font family No Such Family doesn't exist. The first font from available ones is set"},
        // A face of another family is not looked for elsewhere.
        {"DejaVu Sans", "DejaVuSerif-Bold", "Font DejaVuSerif-Bold doesn't exist. The first font from available ones is set"},
    };
    const QString firstFamily = FontNameResolver::installedFamilies().value(0);
    const FontMember firstMember = membersOf(firstFamily).value(0);
    ASSERT_FALSE(firstMember.postScriptName.isEmpty()) << "the first family has no faces";
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.family);
        // The recorder is shared by the cases, so the previous case's alert must go before opening
        // adds a new one.
        m_services.alerts->errors.clear();
        store(QLatin1String(testCase.family), QLatin1String(testCase.fontName));
        open();

        ASSERT_TRUE(processEventsUntil([&] { return !m_services.alerts->errors.isEmpty(); })) << "no alert";
        // Comparing the whole list after the extra wait shows that exactly one alert came.
        EXPECT_EQ(alertsShown(), QStringList{QLatin1String(testCase.alert)});
        EXPECT_EQ(stored(familyKey), firstFamily);
        EXPECT_EQ(stored(fontNameKey), firstMember.postScriptName);
        EXPECT_EQ(shownFamily(), firstFamily);
        EXPECT_EQ(shownType(), firstMember.partName);
        m_window.reset();
    }
}

TEST_F(SettingsTextTest, ChoosingAnotherFamilyStoresItsFirstFace)
{
    // Starts from Bold so that keeping the old style and taking the first face can give different
    // results.
    store(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVuSans-Bold"));
    open();
    EXPECT_EQ(shownFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(shownType(), QStringLiteral("Bold"));
    EXPECT_EQ(exampleFont().weight(), QFont::Bold);

    QComboBox* families = view().fontFamilyPopup();
    // Read before choosing, as the current index moves with the choice.
    const QString next = families->itemText(families->currentIndex() + 1);
    chooseNextItem(families);

    // The first face, even where the new family has a bold one too.
    const FontMember first = membersOf(next).value(0);
    EXPECT_EQ(stored(familyKey), next);
    EXPECT_EQ(stored(fontNameKey), first.postScriptName);
    EXPECT_EQ(shownType(), first.partName);
    QStringList types;
    for (int index = 0; index < view().fontTypePopup()->count(); ++index)
        types.append(view().fontTypePopup()->itemText(index));
    QStringList expectedTypes;
    for (const FontMember& member : membersOf(next))
        expectedTypes.append(member.partName);
    // Compares order as well as content, since rows are used as positions in the member list.
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(alertsShown(), QStringList());
}

TEST_F(SettingsTextTest, ChoosingATypeStoresItsFaceWithTheFamilyShown)
{
    // On a fresh install the family shown is the default's stand-in, which
    // the choice stores too, so the next opening finds the face.
    const QFont standIn = defaultStandIn();
    open();
    QComboBox* types = view().fontTypePopup();
    // With four faces and row 0 chosen, 1 < 4 holds; a single face would leave nothing below to
    // choose.
    ASSERT_LT(types->currentIndex() + 1, types->count()) << "the stand-in has one face";
    const FontMember next = membersOf(standIn.family()).value(types->currentIndex() + 1);
    chooseNextItem(types);

    EXPECT_EQ(stored(familyKey), standIn.family());
    EXPECT_EQ(stored(fontNameKey), next.postScriptName);
    EXPECT_EQ(exampleFont().weight(), next.fontWeight);

    // Opening anew shows that the stored pair alone is enough to find the face again.
    m_window.reset();
    open();
    EXPECT_EQ(shownFamily(), standIn.family());
    EXPECT_EQ(shownType(), next.partName);
    EXPECT_EQ(alertsShown(), QStringList());
}

TEST_F(SettingsTextTest, ResetBringsBackTheDefaultFont)
{
    const QFont standIn = defaultStandIn();
    store(QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVuSerif-Italic"));
    open();
    EXPECT_EQ(shownFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(shownType(), QStringLiteral("Italic"));

    clickWithPointer(view().resetDefaultsButton());
    ASSERT_TRUE(processEventsUntil([&] { return stored(familyKey) == m_services.settings->defaultFontFamily(); }));
    EXPECT_EQ(stored(fontNameKey), m_services.settings->defaultFont());
    EXPECT_EQ(shownFamily(), standIn.family());
    EXPECT_EQ(exampleFont().weight(), standIn.weight());
    // Resetting neither adds an entry for the default family nor lists the families twice.
    EXPECT_EQ(view().fontFamilyPopup()->count(), FontNameResolver::installedFamilies().size());
    EXPECT_EQ(alertsShown(), QStringList());
}

TEST(FontSelectorHelper, ListsAFamilysFacesWithTheirPostScriptNamesRegularFirst)
{
    using Trait = FontMember::Trait;
    struct Case {
        const char* family;
        QList<FontMember> expected;
    };
    const Case cases[] = {
        {"DejaVu Sans",
         {{QStringLiteral("DejaVuSans"), QStringLiteral("Book"), QFont::Normal, 0},
          {QStringLiteral("DejaVuSans-Oblique"), QStringLiteral("Oblique"), QFont::Normal, Trait::italicTrait},
          {QStringLiteral("DejaVuSans-Bold"), QStringLiteral("Bold"), QFont::Bold, Trait::boldTrait},
          {QStringLiteral("DejaVuSans-BoldOblique"), QStringLiteral("Bold Oblique"), QFont::Bold,
           Trait::italicTrait | Trait::boldTrait}}},
        // A face that names two families is listed under each with its style.
        {"DejaVu Sans Condensed",
         {{QStringLiteral("DejaVuSansCondensed"), QStringLiteral("Book"), QFont::Normal, 0},
          {QStringLiteral("DejaVuSansCondensed-Oblique"), QStringLiteral("Oblique"), QFont::Normal, Trait::italicTrait},
          {QStringLiteral("DejaVuSansCondensed-Bold"), QStringLiteral("Bold"), QFont::Bold, Trait::boldTrait},
          {QStringLiteral("DejaVuSansCondensed-BoldOblique"), QStringLiteral("Bold Oblique"), QFont::Bold,
           Trait::italicTrait | Trait::boldTrait}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.family);
        const QList<FontMember> members = membersOf(QLatin1String(testCase.family));
        ASSERT_FALSE(members.isEmpty());
        // Only the first face's position is fixed; the others may come in any order, and further
        // faces are allowed.
        EXPECT_EQ(members.first(), testCase.expected.first());
        for (const FontMember& expected : testCase.expected)
            EXPECT_TRUE(members.contains(expected)) << expected.postScriptName.toStdString();
    }

    // The full family lists its condensed faces under their own styles.
    const QList<FontMember> dejaVuSans = membersOf(QStringLiteral("DejaVu Sans"));
    // The same face is plain "Bold" under DejaVu Sans Condensed but "Condensed Bold" here, so its
    // style name depends on the family asked for.
    EXPECT_TRUE(dejaVuSans.contains(FontMember{QStringLiteral("DejaVuSansCondensed-Bold"), QStringLiteral("Condensed Bold"),
                                               QFont::Bold, Trait::boldTrait}));
}

TEST(FontSelectorHelper, AFamilyThatIsNotInstalledHasNoFaces)
{
    EXPECT_EQ(membersOf(QStringLiteral("No Such Family")), QList<FontMember>());
}

} // namespace
} // namespace orvel
