/*
 * Checks what Analytics sends and logs for an event, and how the local client stores events as
 * JSON lines. The fixture clears the stored settings, fills the shared service container and then
 * makes Analytics, whose client factory wraps one recording client. A test calls Analytics on one
 * side and reads the recorded calls from m_client and the lines from m_log on the other. The two
 * tests of LocalAnalyticsClient need no container: they write into a temporary folder, flush, wait
 * for the writes and read the files back.
 */
#include "app/shell/analytics/Analytics.h"
#include "app/core/analytics/AnalyticsNames.h"
#include "app/shell/analytics/LocalAnalyticsClient.h"
#include "app/shell/tests/LaunchFakes.h"

#include "app/core/settings/Settings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/SettingsAsFound.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// It has nothing but its description, so the text expected under "Error" can have no other source.
struct RecordedError {
    QString localizedDescription() const { return QStringLiteral("Disk full"); }
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings of a first start: tests before may have stored
        // shortcuts (a launch does) or read a store a started program wrote.
        // m_settingsAtStart puts them back afterwards.
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : defaults.keys())
            defaults.removeObject(key);
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        // The services are registered before Analytics is made at the end, so that it finds them
        // whenever it resolves them.
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), m_userStore);
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        m_hotKeySettings = testing::registerHotKeySettings();
        container.registerType<DevicePermissionService, DevicePermissionManager>(QStringLiteral("devicePermissionService"));
        // Analytics takes its client as a unique_ptr from this factory. Handing out the recorder
        // itself would take it away from the test, so the factory makes a forwarder around it, and
        // the captured shared pointer keeps the recorder alive.
        m_analytics = std::make_unique<Analytics>([client = m_client] {
            return std::unique_ptr<AnalyticsClient>(new ForwardingClient(client));
        });
    }
    void TearDown() override
    {
        // Analytics goes first, while the services are still registered for whatever its
        // destructor does.
        m_analytics.reset();
        ServiceContainer::shared().removeAll();
    }

    // Hands the client's calls to the recording client the test keeps.
    class ForwardingClient final : public AnalyticsClient {
    public:
        explicit ForwardingClient(std::shared_ptr<tests::RecordingAnalyticsClient> target) : m_target(std::move(target)) {}
        void identify(const QString& id) override { m_target->identify(id); }
        void setProfileProperties(const QVariantMap& p) override { m_target->setProfileProperties(p); }
        void registerSuperProperties(const QVariantMap& p) override { m_target->registerSuperProperties(p); }
        void track(const QString& e, const QVariantMap& p) override { m_target->track(e, p); }
        void flush() override {}

    private:
        std::shared_ptr<tests::RecordingAnalyticsClient> m_target;
    };

    // Gives an empty map when nothing was tracked, as last() must not be called on an empty list;
    // a comparison with expected properties then fails in the normal way.
    QVariantMap lastProperties() const { return m_client->tracked.isEmpty() ? QVariantMap() : m_client->tracked.last().second; }

    // The super properties describe the stored settings.
    const testing::SettingsAsFound m_settingsAtStart;
    std::shared_ptr<testing::FakeUserAccountStore> m_userStore = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<tests::RecordingAnalyticsClient> m_client = std::make_shared<tests::RecordingAnalyticsClient>();
    std::shared_ptr<HotKeySettingsService> m_hotKeySettings;
    std::unique_ptr<Analytics> m_analytics;
};

TEST_F(AnalyticsTest, SendsEventsInWordsAndLogsEachOne)
{
    m_analytics->track(ActionType::recordWindow, {{ActionProperty::actionTrigger, AnalyticsNames::shortcutTrigger()}});

    // Stops the test here if nothing was recorded, since first() below needs an entry.
    ASSERT_EQ(m_client->tracked.size(), 1);
    EXPECT_EQ(m_client->tracked.first().first, QStringLiteral("Record Window"));
    EXPECT_EQ(lastProperties(), (QVariantMap{{QStringLiteral("Action Trigger"), QStringLiteral("Shortcut")}}));
    EXPECT_TRUE(m_log->lines().contains(QStringLiteral("track Record Window, [\"Action Trigger\": \"Shortcut\"]")))
        << qPrintable(m_log->lines().join(QLatin1Char('\n')));

    m_analytics->trackEvent(ActionType::capturePreviousSelection);
    EXPECT_EQ(m_client->tracked.last().first, QStringLiteral("Capture Previous Selection"));
    // The list is searched for a whole line, so this also shows that an event without properties
    // is logged without a bracketed part.
    EXPECT_TRUE(m_log->lines().contains(QStringLiteral("track Capture Previous Selection")));
}

TEST_F(AnalyticsTest, IsInternalFollowsTheSignedInPersonAndOverridesTheCaller)
{
    m_analytics->track(ActionType::openMenuBar, {});
    // With nobody signed in the property is left out, which is not the same as the false expected
    // for the outside address at the end.
    EXPECT_FALSE(lastProperties().contains(QStringLiteral("Is Internal")));

    m_userStore->setKey(QStringLiteral("k"));
    m_userStore->email = QStringLiteral("ana@" ORVEL_INTERNAL_MAIL_DOMAIN);
    // The caller passes false and true is expected: the value worked out from the address replaces
    // the caller's.
    m_analytics->track(ActionType::openMenuBar, {{ActionProperty::isInternal, false}});
    EXPECT_EQ(lastProperties().value(QStringLiteral("Is Internal")), QVariant(true));

    m_userStore->email = QStringLiteral("bo@example.org");
    m_analytics->track(ActionType::openMenuBar, {});
    EXPECT_EQ(lastProperties().value(QStringLiteral("Is Internal")), QVariant(false));
}

TEST_F(AnalyticsTest, AnErrorTravelsAsItsDescription)
{
    m_analytics->track(ActionType::uploadedItem, {{ActionProperty::error, ErrorValue(RecordedError())},
                                                  {ActionProperty::itemSize, qint64(2048)}});
    EXPECT_EQ(lastProperties().value(QStringLiteral("Error")), QVariant(QStringLiteral("Disk full")));
    EXPECT_EQ(lastProperties().value(QStringLiteral("Item Size")).toLongLong(), 2048);
}

TEST_F(AnalyticsTest, SuperPropertiesDescribeTheSetUpAndGoToTheProfileToo)
{
    m_analytics->registerSuperProperties();
    const QVariantMap unset = m_client->superProperties;
    EXPECT_EQ(unset.value(QStringLiteral("Monitor Count")).toLongLong(), QGuiApplication::screens().size());
    EXPECT_TRUE(unset.value(QStringLiteral("First Seen")).toDateTime().isValid());
    // False because the set-up removed any stored audioInput; storing "mic-1" below turns it true.
    EXPECT_EQ(unset.value(QStringLiteral("Microphone Enabled")), QVariant(false));
    EXPECT_FALSE(unset.contains(QStringLiteral("Select Shortcut")));
    EXPECT_FALSE(unset.contains(QStringLiteral("Is Internal")));
    EXPECT_EQ(m_client->profile, unset);

    testing::setDefaultShortcuts(*m_hotKeySettings);
    UserDefaults::standard().setValue(QStringLiteral("audioInput"), QStringLiteral("mic-1"));
    m_analytics->registerSuperProperties();
    EXPECT_FALSE(m_client->superProperties.value(QStringLiteral("Select Shortcut")).toString().isEmpty());
    EXPECT_EQ(m_client->superProperties.value(QStringLiteral("Microphone Enabled")), QVariant(true));
    EXPECT_TRUE(m_log->contains(QStringLiteral("super properties are sent = [")));
}

TEST(LocalAnalyticsClient, AppendsOneJsonLinePerRecordWithTheSuperProperties)
{
    QTemporaryDir folder;
    // The folder "internal" does not exist yet, so the client has to make it before it can write.
    const QString path = folder.filePath(QStringLiteral("internal/analytics.jsonl"));
    {
        LocalAnalyticsClient client(path);
        client.identify(QStringLiteral("USER-1"));
        client.registerSuperProperties({{QStringLiteral("Monitor Count"), 2}});
        client.track(QStringLiteral("Start App"), {});
        client.flush();
        client.waitForWrites();
        EXPECT_TRUE(QFile::exists(path));
        // Queued until the next flush, which destroying the client makes.
        client.track(QStringLiteral("Quit App"), {{QStringLiteral("Action Trigger"), QStringLiteral("Shortcut")}});
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Without the trimming, a line break at the end of the file would add an empty last entry and
    // the count would be 3.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    EXPECT_EQ(first.value(QStringLiteral("event")).toString(), QStringLiteral("Start App"));
    EXPECT_EQ(first.value(QStringLiteral("distinct_id")).toString(), QStringLiteral("USER-1"));
    // The event was tracked with no properties of its own, so the 2 comes from the registered
    // super properties.
    EXPECT_EQ(first.value(QStringLiteral("properties")).toObject().value(QStringLiteral("Monitor Count")).toInt(), 2);
    const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
    EXPECT_EQ(second.value(QStringLiteral("event")).toString(), QStringLiteral("Quit App"));
    EXPECT_EQ(second.value(QStringLiteral("properties")).toObject().value(QStringLiteral("Action Trigger")).toString(),
              QStringLiteral("Shortcut"));
}

TEST(LocalAnalyticsClient, PastItsLimitTheFileIsRotatedKeepingOneOlderFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("analytics.jsonl"));
    // Lists the event names of a file in the order written. A file that cannot be opened gives an
    // empty list, so a missing one shows as a mismatch.
    const auto eventsIn = [](const QString& filePath) {
        QFile file(filePath);
        QStringList events;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().trimmed().split('\n'))
                events.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString());
        }
        return events;
    };
    // Room for about one record.
    LocalAnalyticsClient client(path, LocalAnalyticsClient::defaultFlushInterval, 100);

    // Each event is on disk before the next is tracked, so the file's size counts between them.
    // Start App is written first; for Capture Area that file moves to ".1"; for Quit App the file
    // with Capture Area moves there in turn and replaces the one with Start App.
    for (const char* event : {"Start App", "Capture Area", "Quit App"}) {
        client.track(QString::fromLatin1(event), {});
        client.flush();
        client.waitForWrites();
    }

    EXPECT_EQ(eventsIn(path), QStringList{QStringLiteral("Quit App")});
    EXPECT_EQ(eventsIn(path + QStringLiteral(".1")), QStringList{QStringLiteral("Capture Area")});
}

} // namespace
} // namespace orvel
