#include "app/library/ocr/OCRDiskStorage.h"
#include "app/shell/SettingsNotSaved.h"
#include "app/sharing/ShareStatesManager.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/QtWarnings.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace orvel {
namespace {

using testing::homePath;
using testing::QtWarnings;
using testing::readFile;

// A store of the program: writing 1 or 2 waits until the store's write is
// done; reading starts the store afresh, as the next start of the program.
struct StoreCase {
    const char* name;
    const char* fileName;
    std::function<void(const QString& path, int value)> write;
    std::function<int(const QString& path)> read;
};

void writeSetting(const QString& path, int value)
{
    UserDefaults settings(path);
    settings.setValue(QStringLiteral("gifFPS"), value);
    settings.synchronize();
}

int readSetting(const QString& path)
{
    return UserDefaults(path).value<int>(QStringLiteral("gifFPS")).value_or(0);
}

OCRItemSet textIndex(int value)
{
    return {OCRItem{QStringLiteral("0cc175b9c0f1b6a831c399e269772661"), QUrl::fromLocalFile(QStringLiteral("/pics/a.png")),
                    QString::number(value)}};
}

void writeTextIndex(const QString& path, int value)
{
    // Work still queued when the storage goes is dropped: it stays until done.
    const auto storage = std::make_shared<OCRDiskStorage>(QUrl::fromLocalFile(path));
    // As the program does, the index is read before it is written over: a
    // file this storage has not read is another program's, and left alone.
    std::promise<void> loaded;
    storage->load([&loaded](const auto&) { loaded.set_value(); });
    loaded.get_future().wait();
    std::promise<void> saved;
    storage->save(textIndex(value), [&saved](const auto&) { saved.set_value(); });
    saved.get_future().wait();
}

int readTextIndex(const QString& path)
{
    const auto storage = std::make_shared<OCRDiskStorage>(QUrl::fromLocalFile(path));
    std::promise<OCRDiskStorageService::LoadResult> loaded;
    storage->load([&loaded](const auto& result) { loaded.set_value(result); });
    const OCRDiskStorageService::LoadResult result = loaded.get_future().get();
    return result && result.value().size() == 1 ? result.value().begin()->recognizedText.read().value_or(QString()).toInt() : 0;
}

const QUrl sharedCapture = QUrl::fromLocalFile(QStringLiteral("/pics/a.png"));

void writeShareState(const QString& path, int value)
{
    // Its queue runs out before the manager goes.
    ShareStatesManager(path).setState(value == 1 ? ShareState::uploaded : ShareState::cancelled,
                                      std::make_shared<Screenshot>(sharedCapture));
}

int readShareState(const QString& path)
{
    const ShareState state = ShareStatesManager(path).state(Screenshot(sharedCapture));
    return state == ShareState::uploaded ? 1 : state == ShareState::cancelled ? 2 : 0;
}

class StoreOnAFullDisk : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override
    {
        if (!m_disk.isMounted())
            GTEST_SKIP() << m_disk.refusal().toStdString();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    QString path() const { return m_folder + QLatin1Char('/') + QString::fromUtf8(GetParam().fileName); }
    // The lines, in the log or among Qt's warnings, that tell of the full disk.
    QStringList fullDiskReports() const
    {
        return (m_log->errors() + QtWarnings::lines()).filter(QStringLiteral("No space left on device"));
    }

    const QString m_folder = homePath() + QStringLiteral("/store");
    const testing::SmallFileSystem m_disk{m_folder, 256};
    const std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    const QtWarnings m_warnings;
};

TEST_P(StoreOnAFullDisk, KeepsItsLastGoodContentsAndReportsTheFailure)
{
    const StoreCase& store = GetParam();
    store.write(path(), 1);
    const QByteArray good = readFile(path());
    ASSERT_FALSE(good.isEmpty());

    m_disk.fill();
    store.write(path(), 2);

    EXPECT_EQ(readFile(path()), good);
    EXPECT_EQ(store.read(path()), 1);
    // Neither a half-written copy nor one set aside.
    EXPECT_EQ(testing::folderEntries(m_folder), (QStringList{QStringLiteral("filler"), QString::fromUtf8(store.fileName)}));
    EXPECT_FALSE(fullDiskReports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreOnAFullDisk,
                         ::testing::Values(StoreCase{"settings", "settings.json", writeSetting, readSetting},
                                           StoreCase{"textIndex", "ocr_menu_items_data.json", writeTextIndex, readTextIndex},
                                           StoreCase{"shareStates", "share_states.json", writeShareState, readShareState}),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// A settings store whose failures to keep the changes are told as the
// program tells them, into a record of the notifications.
struct ToldSettings {
    explicit ToldSettings(const QString& path) : settings(path)
    {
        tellWhenSettingsAreNotSaved(settings, context, [this]() -> UserNotificationsService& { return notifications; });
    }
    // Changes a setting and waits for the write.
    void change(int fps)
    {
        settings.setValue(QStringLiteral("gifFPS"), fps);
        settings.synchronize();
    }

    UserDefaults settings;
    const QObject context;
    testing::RecordingNotifications notifications;
};

// Settings change often (every tick of a box): a disk that stays full is
// logged and told to the user once, and what the store holds in memory,
// the first start's date among it, reaches the file whole once there is
// room again.
TEST(SettingsOnAFullDisk, AreToldOnceAndWrittenWholeOnceThereIsRoom)
{
    const QString folder = homePath() + QStringLiteral("/settings");
    const testing::SmallFileSystem disk(folder, 256);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    const QtWarnings warnings;
    const QString path = folder + QStringLiteral("/settings.json");
    ToldSettings told(path);
    UserDefaults& settings = told.settings;
    const testing::RecordingNotifications& notifications = told.notifications;
    told.change(10);

    disk.fill();
    const QDateTime firstSeen = QDateTime::currentDateTime();
    settings.setValue(QStringLiteral("firstSeen"), firstSeen);
    for (int fps : {11, 12, 13})
        told.change(fps);
    // The store signals from its writer's thread; what it signalled is
    // delivered here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QtWarnings::lines().filter(QStringLiteral("No space left on device")).size(), 1) << QtWarnings::lines().join('\n').toStdString();
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_EQ(notifications.shown.first().first.kind(), NotificationType::Kind::settingsNotSaved);
    EXPECT_TRUE(notifications.shown.first().first.subtitle()->contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(readSetting(path), 10);

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
    settings.synchronize();
    const UserDefaults written(path);
    EXPECT_EQ(written.value<int>(QStringLiteral("gifFPS")), 13);
    EXPECT_EQ(written.value<QDateTime>(QStringLiteral("firstSeen")), firstSeen);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notifications.shown.size(), 1);
}

// A settings file that cannot be read is never written over, so this run's
// changes are lost at the next start: the user hears of it once, at the
// start, with what the file is, as a full disk is told.
TEST(SettingsThatCannotBeRead, AreToldOnceAtTheStartWithWhatTheFileIs)
{
    struct Unreadable {
        QString name;
        std::function<void(const QString& path)> make;
        QString said;
    };
    const QMap<QString, QString> said{{QStringLiteral("pipe"), QStringLiteral("pipe")},
                                      {QStringLiteral("link to /dev/zero"), QStringLiteral("device")},
                                      {QStringLiteral("folder"), QStringLiteral("folder")},
                                      {QStringLiteral("socket"), QStringLiteral("socket")}};
    QList<Unreadable> cases;
    for (const testing::NotAFile& kind : testing::notAFileKinds())
        cases.append({QString::fromLatin1(kind.name), kind.make, said.value(QString::fromLatin1(kind.name))});
    cases.append({QStringLiteral("too large"),
                  [](const QString& path) {
                      QFile file(path);
                      // Sparse, far past what settings take.
                      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30));
                  },
                  QStringLiteral("larger")});
    for (const Unreadable& unreadable : std::as_const(cases)) {
        SCOPED_TRACE(unreadable.name.toStdString());
        const QString folder = homePath() + QStringLiteral("/unreadable settings ") + unreadable.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/settings.json");
        unreadable.make(path);
        const QtWarnings warnings;
        ToldSettings told(path);
        told.change(11);
        told.change(12);
        QCoreApplication::sendPostedEvents();

        ASSERT_EQ(told.notifications.shown.size(), 1);
        EXPECT_EQ(told.notifications.shown.first().first.kind(), NotificationType::Kind::settingsNotSaved);
        const QString subtitle = told.notifications.shown.first().first.subtitle().value_or(QString());
        EXPECT_TRUE(subtitle.contains(path)) << subtitle.toStdString();
        EXPECT_TRUE(subtitle.contains(unreadable.said)) << subtitle.toStdString();
        EXPECT_EQ(told.settings.value<int>(QStringLiteral("gifFPS")), 12);
    }

    // A file that reads well tells nothing.
    ASSERT_TRUE(QDir().mkpath(homePath() + QStringLiteral("/readable settings")));
    const QString readable = homePath() + QStringLiteral("/readable settings/settings.json");
    writeSetting(readable, 10);
    ToldSettings told(readable);
    told.change(11);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(told.notifications.shown.isEmpty());
}

} // namespace
} // namespace orvel
