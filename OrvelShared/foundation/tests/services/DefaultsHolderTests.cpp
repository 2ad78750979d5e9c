/*
 * Checks typed holders over the standard user defaults, then the clipboard copy of a link. The
 * holder tests put raw values under a key and read them through a holder, or write through one
 * holder and look at the store or a second holder. The store is shared by the whole process, so
 * their fixtures put it back after each test. The clipboard test stands apart and uses no fixture.
 */
#include "OrvelShared/foundation/defaults/PasteboardManager.h"
#include "OrvelShared/foundation/defaults/UserDefaultsValue.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/UserDefaultsSnapshot.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace orvel;

namespace {

const QString key = QStringLiteral("enableScreenshotSound");

struct StoredCase {
    const char* name;
    QVariant stored;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredCase.
void PrintTo(const StoredCase& storedCase, std::ostream* stream)
{
    *stream << storedCase.name;
}

// The settings as the test found them, put back after it.
class SettingsRestoringTest : public ::testing::Test {
protected:
    void TearDown() override { m_settingsAtStart.restore(); }

    // Taken while the fixture is constructed, before the test body can write. TearDown also runs
    // after a failed ASSERT, so the settings come back then too.
    const orvel::testing::UserDefaultsSnapshot m_settingsAtStart;
};

class BooleanHolderTest : public SettingsRestoringTest, public ::testing::WithParamInterface<StoredCase> {};

class UserDefaultsHolderTest : public SettingsRestoringTest {};

} // namespace

TEST_P(BooleanHolderTest, ReadsOnlyUsableValuesAndNeverChangesTheStore)
{
    // The holder's default is true, so a stored 0 that reads false shows the stored value was
    // used. The text "false" must read true: QVariant's own toBool would turn it into false, so
    // the expectation rules out that conversion.
    UserDefaults::standard().setObject(key, GetParam().stored);
    const UserDefaultsValue<bool> holder(key, true);
    EXPECT_EQ(holder.get(), GetParam().expected);
    EXPECT_EQ(UserDefaults::standard().object(key), GetParam().stored);
}

// Each name becomes part of a test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(StoredValues, BooleanHolderTest, ::testing::Values(
    StoredCase{"NumberOneReadsTrue", qint64(1), true},
    StoredCase{"NumberZeroReadsFalse", qint64(0), false},
    StoredCase{"BooleanFalseReadsFalse", false, false},
    StoredCase{"NumberTwoReadsTheDefault", qint64(2), true},
    StoredCase{"FractionReadsTheDefault", 0.5, true},
    StoredCase{"TextReadsTheDefaultAndStays", QStringLiteral("false"), true},
    StoredCase{"ListReadsTheDefault", QVariantList{false}, true}),
    [](const ::testing::TestParamInfo<StoredCase>& param) { return param.param.name; });

TEST_F(UserDefaultsHolderTest, FreshHoldersReadTheirDefaultsWithoutWritingThem)
{
    const UserDefaultsValue<int> fps(QStringLiteral("gifFPS"), 16);
    const UserDefaultsValue<double> quality(QStringLiteral("jpegQuality"), 0.5);
    const UserDefaultsValue<QString> font(QStringLiteral("textAnnotationsFontFamily"), QStringLiteral("Helvetica Neue"));
    const UserDefaultsOptionalValue<QString> folder(QStringLiteral("orvelUserFilesDirectory"));

    EXPECT_EQ(fps.get(), 16);
    EXPECT_EQ(quality.get(), 0.5);
    EXPECT_EQ(font.get(), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(folder.get(), std::nullopt);
    // Looks at the whole store, not just these four keys, so a key left behind by another test
    // would fail it as well.
    EXPECT_TRUE(UserDefaults::standard().keys().isEmpty());
}

TEST_F(UserDefaultsHolderTest, NumbersConvertOnlyWhenExactlyRepresentable)
{
    const UserDefaultsValue<int> holder(QStringLiteral("gifFPS"), 16);
    // 24.0 has an exact int and reads 24. 24.5 has none, 2 to the power 40 exceeds a 32-bit int
    // and text is not converted, so these read the default 16. A boolean does count as a number:
    // true reads 1.
    const std::vector<std::pair<QVariant, int>> cases{
        {qint64(24), 24}, {24.0, 24}, {24.5, 16}, {qint64(1) << 40, 16}, {QStringLiteral("24"), 16}, {true, 1}};
    for (const auto& [stored, expected] : cases) {
        UserDefaults::standard().setObject(holder.key(), stored);
        EXPECT_EQ(holder.get(), expected) << stored.toString().toStdString();
    }
}

TEST_F(UserDefaultsHolderTest, TwoHoldersOfOneKeyShareTheStoredValue)
{
    UserDefaultsValue<bool> first(key, false);
    const UserDefaultsValue<bool> second(key, false);
    // The second holder was made before this write, so it must look in the store at get, not at
    // construction.
    first = true;
    EXPECT_TRUE(second.get());

    UserDefaultsOptionalValue<QString> writer(QStringLiteral("ocrLanguageSelected"));
    const UserDefaultsOptionalValue<QString> reader(QStringLiteral("ocrLanguageSelected"));
    writer = QStringLiteral("eng");
    EXPECT_EQ(reader.get(), QStringLiteral("eng"));
}

TEST_F(UserDefaultsHolderTest, WritingNothingRemovesTheKeyForEveryHolder)
{
    UserDefaultsOptionalValue<QString> optional(QStringLiteral("orvelUserFilesDirectory"));
    const UserDefaultsValue<QString> plain(QStringLiteral("orvelUserFilesDirectory"), QStringLiteral("default"));
    optional = QStringLiteral("/data/captures");
    // Makes sure the value was visible through both holders, or the removal below would prove
    // nothing.
    ASSERT_EQ(plain.get(), QStringLiteral("/data/captures"));

    optional = std::nullopt;
    EXPECT_FALSE(UserDefaults::standard().contains(optional.key()));
    EXPECT_EQ(optional.get(), std::nullopt);
    EXPECT_EQ(plain.get(), QStringLiteral("default"));
}

TEST_F(UserDefaultsHolderTest, AWriteReplacesAValueOfAnotherKind)
{
    UserDefaults::standard().setObject(key, QStringLiteral("yes"));
    // The default is the opposite of the value written, so the false read at the end can't be the
    // fallback.
    UserDefaultsValue<bool> holder(key, true);
    holder = false;
    EXPECT_EQ(UserDefaults::standard().object(key), QVariant(false));
    EXPECT_FALSE(holder.get());
}

TEST_F(UserDefaultsHolderTest, ValuesSurviveARestartBecauseNothingIsCached)
{
    UserDefaultsValue<QStringList> languages(QStringLiteral("languages"), {});
    languages = QStringList{QStringLiteral("eng"), QStringLiteral("deu")};
    // The holder was made before the reset and is read after it, so it must not depend on the
    // earlier defaults object.
    UserDefaults::resetStandard();
    EXPECT_EQ(languages.get(), (QStringList{QStringLiteral("eng"), QStringLiteral("deu")}));
}

TEST(PasteboardManagerTest, LeavesExactlyTheLinkTextOnTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Old HTML and a file link are put there first, so that anything the copy leaves behind shows
    // up below. The clipboard takes ownership in setMimeData, so the test must not delete the
    // object.
    auto* earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>old</b>"));
    earlier->setUrls({QUrl(QStringLiteral("file:///old.png"))});
    clipboard->setMimeData(earlier);

    PasteboardManager pasteboard;
    // The space is there on purpose: the text must come out in encoded form, with %20.
    const QUrl link(QStringLiteral("https://share.example/a b.png?x=1"));
    EXPECT_TRUE(pasteboard.copyToPasteBoard(link));

    const QMimeData* content = clipboard->mimeData();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->text(), QStringLiteral("https://share.example/a%20b.png?x=1"));
    EXPECT_FALSE(content->hasHtml());
    EXPECT_FALSE(content->hasUrls());
}
