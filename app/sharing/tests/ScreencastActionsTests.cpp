/*
 * Pins down how ScreencastActionsManager reads, stores and reports the choices of what happens to
 * a recording. Each test gets its own settings file in a temporary folder; store() and stored()
 * reach the document in it directly, while manager() builds managers over it. Reads come from the
 * store, but a change writes the whole set its manager holds, so two managers over one key can
 * overwrite each other.
 */
#include "app/sharing/ScreencastActionsManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using enum ScreencastAction;

const QList<ScreencastAction> everyAction{allScreencastActions.begin(), allScreencastActions.end()};

class ChangeLog : public QObject, public ScreencastActionsManagerDelegate {
public:
    void screencastActionsManagerDidChange(ScreencastActionsManager& manager, ScreencastAction action) override
    {
        changes.append({&manager, action});
    }
    QList<std::pair<ScreencastActionsManager*, ScreencastAction>> changes;
};

class ScreencastActionsTest : public ::testing::Test {
protected:
    void store(const char* json)
    {
        m_defaults.setObject(ScreencastActionsManager::defaultsKey, QJsonDocument::fromJson(json).toVariant());
    }
    QJsonObject stored() const
    {
        return QJsonObject::fromVariantMap(m_defaults.object(ScreencastActionsManager::defaultsKey).toMap());
    }
    // Each call makes a separate manager over the same key and settings, which is how a test gets
    // two that compete.
    ScreencastActionsManager manager() { return ScreencastActionsManager(ScreencastActionsManager::defaultsKey, m_defaults); }

    // Declared before m_defaults, which builds its path from the folder and is destroyed before
    // the folder is removed.
    QTemporaryDir m_folder;
    UserDefaults m_defaults{m_folder.filePath(QStringLiteral("settings.json"))};
};

TEST_F(ScreencastActionsTest, WithNothingStoredARecordingIsUploadedAndItsLinkCopied)
{
    const ScreencastActionsManager actions = manager();
    EXPECT_EQ(actions.enabledActions(everyAction), (QList{uploadToCloud, copyCloudLinkToClipboard}));
    EXPECT_EQ(actions.enabledActions({copyCloudLinkToClipboard, openOrvelEditor, uploadToCloud}),
              (QList{copyCloudLinkToClipboard, uploadToCloud}))
        << "the order asked for is kept";
    EXPECT_TRUE(m_defaults.keys().isEmpty()) << "reading writes nothing back";
}

TEST_F(ScreencastActionsTest, AStoredDocumentCountsOnlyWhenItHoldsAllFiveChoices)
{
    struct Case {
        const char* document;
        QList<ScreencastAction> enabled;
    };
    // The first row passes despite its extra key because all five choices are there as booleans.
    // The second lacks openQuickTime and the third has a string; both ask for openOrvelEditor, so
    // getting the two defaults shows that such a document is dropped whole. The last is an array,
    // not an object.
    const Case cases[] = {
        {R"({"copyVideoToClipboard":true,"copyVideoLinkToClipboard":false,"uploadToCloud":false,
             "openOrvelEditor":true,"openQuickTime":false,"somethingNew":1})",
         {copyVideoToClipboard, openOrvelEditor}},
        {R"({"copyVideoToClipboard":true,"copyVideoLinkToClipboard":false,"uploadToCloud":false,
             "openOrvelEditor":true})",
         {uploadToCloud, copyCloudLinkToClipboard}},
        {R"({"copyVideoToClipboard":"yes","copyVideoLinkToClipboard":false,"uploadToCloud":false,
             "openOrvelEditor":true,"openQuickTime":true})",
         {uploadToCloud, copyCloudLinkToClipboard}},
        {R"([true,false,true,false,true])", {uploadToCloud, copyCloudLinkToClipboard}},
    };
    for (const Case& testCase : cases) {
        store(testCase.document);
        EXPECT_EQ(manager().enabledActions(everyAction), testCase.enabled) << testCase.document;
    }
}

TEST_F(ScreencastActionsTest, AChangeStoresAllFiveChoicesOfItsManagerAndIsAlwaysReported)
{
    ScreencastActionsManager first = manager();
    ScreencastActionsManager second = manager();
    ChangeLog log;
    first.setDelegate(&log);

    // Both copy choices end up true here: the manager does not make them exclude each other.
    first.setAction(copyVideoToClipboard, true);
    EXPECT_EQ(stored(), QJsonDocument::fromJson(R"({"copyVideoToClipboard":true,"copyVideoLinkToClipboard":true,
        "uploadToCloud":true,"openOrvelEditor":false,"openQuickTime":false})").object());
    EXPECT_TRUE(second.isActionEnabled(copyVideoToClipboard)) << "read afresh from the store";

    // The other manager still holds what it loaded, and writes all of it.
    second.setAction(openExternalEditor, true);
    // second loaded the defaults before first changed anything, so its write puts
    // copyVideoToClipboard back to false.
    EXPECT_FALSE(first.isActionEnabled(copyVideoToClipboard));
    EXPECT_TRUE(first.isActionEnabled(openExternalEditor));

    // uploadToCloud is already true, yet the log grows to two entries. The change made through
    // second is not among them, as log is the delegate of first alone.
    first.setAction(uploadToCloud, true);
    EXPECT_EQ(log.changes, (QList<std::pair<ScreencastActionsManager*, ScreencastAction>>{
                               {&first, copyVideoToClipboard}, {&first, uploadToCloud}}))
        << "a change to the value already stored is reported too";
    EXPECT_TRUE(first.isActionEnabled(copyVideoToClipboard)) << "its own choices, written whole again";
}

TEST(ScreencastActionTest, RawValuesAreTheCaseNamesNotTheStoredKeys)
{
    // This case is stored under the key openQuickTime, so the two spellings must not be mixed: the
    // key names no case here, and neither does a name with a different capital letter.
    EXPECT_EQ(fromRawValue<ScreencastAction>(QStringLiteral("openExternalEditor")), openExternalEditor);
    EXPECT_EQ(fromRawValue<ScreencastAction>(QStringLiteral("openQuickTime")), std::nullopt);
    EXPECT_EQ(fromRawValue<ScreencastAction>(QStringLiteral("UploadToCloud")), std::nullopt);
    EXPECT_EQ(title(openExternalEditor), QStringLiteral("Open with the default video player"));
}

} // namespace
} // namespace orvel
