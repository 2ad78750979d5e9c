#include "OrvelShared/foundation/account/AccountKey.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"
#include "Platform/testing/SecretServiceDaemon.h"
#include "Platform/testing/SilentSecretService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

const QString accountKey = QStringLiteral("key-7f3a9c-never-in-clear");

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every account store here talks to the test process's private session bus,
// where each test starts the Secret Service it needs. Logging is in debug
// mode, so that every line any component could write reaches the log.
class AccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        // Read again from the test's home, and after the test from the one before.
        UserDefaults::resetStandard();
        qputenv("ORVEL_DEBUG", "1");
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerType<EnvironmentHelperService, EnvironmentHelperManager>(QStringLiteral("environmentHelperService"));
        container.registerService<LogService>(QStringLiteral("logService"), [] { return std::make_shared<shared::Log>(); });
    }
    void TearDown() override
    {
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    // As at the next launch: the defaults are read from their file again.
    std::unique_ptr<UserAccountStore> restart(std::unique_ptr<UserAccountStore> store)
    {
        store->synchronize();
        store.reset();
        UserDefaults::resetStandard();
        return std::make_unique<UserAccountStore>();
    }

    QString logFilePath() const { return LogWriter::defaultFilePath(); }

    // No account key, settings or log lines of an earlier test.
    const orvel::testing::FreshHome m_home;
    orvel::testing::PrivateSessionBus& bus = orvel::testing::PrivateSessionBus::ofThisProcess();
};

class SecretServiceAccountStoreTest : public AccountStoreTest {
protected:
    void SetUp() override
    {
        AccountStoreTest::SetUp();
        if (!secrets.isRunning())
            GTEST_SKIP() << "gnome-keyring-daemon is not installed";
    }

    orvel::testing::SecretServiceDaemon secrets{bus};
};

// The Secret Service's name is owned, but no call is ever answered.
class SilentSecretServiceAccountStoreTest : public AccountStoreTest {
protected:
    void SetUp() override
    {
        AccountStoreTest::SetUp();
        ASSERT_TRUE(secrets.isRunning());
    }

    // Beyond the store's wait for the key, so that the start gives up first,
    // and short, so that the saves waiting behind the load end soon.
    static constexpr std::chrono::milliseconds secretServiceTimeLimit = 2 * UserAccountStore::keyLoadTimeLimit;
    orvel::testing::SilentSecretService secrets{bus};
};

// A guard against a start that hangs, not a speed goal: the store gives up
// on the keyring after UserAccountStore::keyLoadTimeLimit.
constexpr std::chrono::seconds startHangGuard{5};

// Counts the notifications that the key arrived after the start.
class LateKeyNotifications {
public:
    LateKeyNotifications()
        : m_observer(NotificationCenter::defaultCenter().addObserver(UserAccountStore::keyRestoredLateNotification,
                                                                    [this](const Notification&) { ++m_count; }))
    {
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
    Cancellable m_observer;
};

const char* const keyringTimeLimitLine = "did not answer within";

} // namespace

TEST_F(AccountStoreTest, AFreshInstallIsSignedOut)
{
    const UserAccountStore store;
    EXPECT_FALSE(store.isLoggedIn());
    EXPECT_EQ(store.authToken(), std::nullopt);
    EXPECT_EQ(store.currentUser(), std::nullopt);
    EXPECT_FALSE(store.finishedTutorial());
}

TEST_F(AccountStoreTest, TheKeySurvivesARestartInAPrivateFileAndNowhereElse)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    EXPECT_TRUE(store->isLoggedIn());
    store->logout();
    store->login(accountKey);
    store = restart(std::move(store));

    EXPECT_TRUE(store->isLoggedIn());
    EXPECT_EQ(store->authToken(), accountKey);

    const QString keyFile = UserAccountStore::defaultFallbackKeyFilePath();
    EXPECT_EQ(fileContents(keyFile), accountKey.toUtf8());
    EXPECT_EQ(QFileInfo(keyFile).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    UserDefaults::standard().synchronize();
    EXPECT_FALSE(fileContents(UserDefaults::standardFilePath()).contains(accountKey.toUtf8()));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("access_token")));

    const QByteArray log = fileContents(logFilePath());
    EXPECT_FALSE(log.contains(accountKey.toUtf8()));
    EXPECT_EQ(log.count("No Secret Service answers"), 1) << log.constData();
}

TEST_F(AccountStoreTest, LogoutForgetsKeyAndEmailButKeepsTheTutorialFlag)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    store->setEmail(QStringLiteral("ada@example.org"));
    store->setFinishedTutorial(true);
    store->logout();

    EXPECT_FALSE(store->isLoggedIn());
    EXPECT_EQ(store->currentUser(), std::nullopt);
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("email")));
    EXPECT_TRUE(store->finishedTutorial());

    store = restart(std::move(store));
    EXPECT_FALSE(store->isLoggedIn());
    EXPECT_TRUE(store->finishedTutorial());
    EXPECT_FALSE(QFile::exists(UserAccountStore::defaultFallbackKeyFilePath()));
}

TEST_F(AccountStoreTest, AnUnauthorisedAnswerSignsOutButKeepsTheEmail)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    store->setEmail(QStringLiteral("ada@example.org"));

    std::thread([] { NotificationCenter::defaultCenter().post(QStringLiteral("APIReceiveUnauthStatusCode")); }).join();
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return !store->isLoggedIn(); }));
    EXPECT_EQ(store->currentUser(), User{QStringLiteral("ada@example.org")});

    store = restart(std::move(store));
    EXPECT_FALSE(store->isLoggedIn());
    EXPECT_EQ(store->currentUser(), User{QStringLiteral("ada@example.org")});
}

TEST_F(AccountStoreTest, AStoreThatIsGoneIgnoresAQueuedUnauthorisedAnswer)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    std::thread([] { NotificationCenter::defaultCenter().post(QStringLiteral("APIReceiveUnauthStatusCode")); }).join();
    store->synchronize();
    store.reset();
    orvel::testing::processEventsFor(std::chrono::milliseconds(50));

    EXPECT_TRUE(UserAccountStore().isLoggedIn());
}

TEST_F(AccountStoreTest, AnEmptyKeyIsNoKey)
{
    UserAccountStore store;
    store.login(QString());
    EXPECT_FALSE(store.isLoggedIn());

    store.login(accountKey);
    store.login(QString());
    EXPECT_EQ(store.authToken(), accountKey);

    store.logout();
    store.synchronize();
    QFile emptyKeyFile(UserAccountStore::defaultFallbackKeyFilePath());
    ASSERT_TRUE(emptyKeyFile.open(QIODevice::WriteOnly));
    emptyKeyFile.close();
    EXPECT_FALSE(UserAccountStore().isLoggedIn());
}

TEST_F(AccountStoreTest, AnEmailWithoutAKeyIsAKnownUserWhoIsSignedOut)
{
    UserAccountStore store;
    store.setEmail(QStringLiteral("ada@example.org"));
    EXPECT_FALSE(store.isLoggedIn());
    EXPECT_EQ(store.currentUser(), User{QStringLiteral("ada@example.org")});
}

TEST_F(AccountStoreTest, OtherThreadsReadWholeKeysWhileTheMainThreadSignsInAndOut)
{
    UserAccountStore store;
    const QString otherKey(512, QLatin1Char('k'));
    std::atomic<bool> done = false;
    std::atomic<int> unexpectedReads = 0;
    std::vector<std::thread> readers;
    for (int index = 0; index < 4; ++index) {
        readers.emplace_back([&] {
            while (!done) {
                const std::optional<QString> key = store.authToken();
                if (key && *key != accountKey && *key != otherKey)
                    ++unexpectedReads;
            }
        });
    }
    for (int round = 0; round < 300; ++round) {
        store.login(round % 2 ? accountKey : otherKey);
        if (round % 3 == 0)
            store.logout();
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(unexpectedReads, 0);
}

TEST(UserTest, InternalAddressesMatchTheDomainExactly)
{
    const QString domain = QStringLiteral(ORVEL_INTERNAL_MAIL_DOMAIN);
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("ada@") + domain, true},
        {QStringLiteral("ada@") + domain.toUpper(), false},
        {domain, true},
        {QStringLiteral("a@b@") + domain, true},
        {QStringLiteral("ada@") + domain + QLatin1Char('@'), false},
        {QStringLiteral("ada@example.org"), false},
        {QString(), false},
    };
    for (const auto& [email, expected] : cases)
        EXPECT_EQ(User{email}.isInternal(), expected) << email.toStdString();
}

TEST_F(SecretServiceAccountStoreTest, TheKeyLivesInTheSecretServiceAndLeavesNoFile)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    store = restart(std::move(store));

    EXPECT_EQ(store->authToken(), accountKey);
    EXPECT_FALSE(QFile::exists(UserAccountStore::defaultFallbackKeyFilePath()));
    EXPECT_FALSE(fileContents(logFilePath()).contains("No Secret Service answers"));

    store->logout();
    store = restart(std::move(store));
    EXPECT_FALSE(store->isLoggedIn());
}

// The desktop's keyring daemon may end while Orvel runs (its session logged
// out, a crash) and another take its place: every later read, save and
// removal reaches the new one, never the fallback file.
TEST_F(SecretServiceAccountStoreTest, AKeyringDaemonThatRestartedStillGivesTakesAndForgetsTheKey)
{
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    store->synchronize();
    ASSERT_TRUE(secrets.restart());
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), accountKey);

    ASSERT_TRUE(secrets.restart());
    store->login(QStringLiteral("newer-key"));
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), QStringLiteral("newer-key"));
    EXPECT_FALSE(QFile::exists(UserAccountStore::defaultFallbackKeyFilePath()));

    ASSERT_TRUE(secrets.restart());
    store->logout();
    store = restart(std::move(store));
    EXPECT_FALSE(store->isLoggedIn());
    const QByteArray log = fileContents(logFilePath());
    EXPECT_FALSE(log.contains("No Secret Service answers")) << log.constData();
}

TEST_F(SecretServiceAccountStoreTest, AKeyKeptInAFileMovesIntoTheSecretServiceAtTheNextSignIn)
{
    const QString keyFile = UserAccountStore::defaultFallbackKeyFilePath();
    auto store = std::make_unique<UserAccountStore>();
    store->login(QStringLiteral("first-key"));
    store->synchronize();
    {
        // A key saved while no Secret Service answered is the newest one.
        QDir().mkpath(QFileInfo(keyFile).absolutePath());
        QFile file(keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("key-from-the-file");
    }
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), QStringLiteral("key-from-the-file"));

    store->login(accountKey);
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), accountKey);
    EXPECT_FALSE(QFile::exists(keyFile));
}

TEST_F(SilentSecretServiceAccountStoreTest, AStartGoesOnSignedOutAndLaterSavesReachTheFileInOrder)
{
    const auto started = std::chrono::steady_clock::now();
    auto store = std::make_unique<UserAccountStore>(secretServiceTimeLimit);
    EXPECT_LT(std::chrono::steady_clock::now() - started, startHangGuard);
    EXPECT_FALSE(store->isLoggedIn());
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return secrets.heldCalls() > 0; }));

    store->login(QStringLiteral("first-key"));
    store->login(accountKey);
    EXPECT_EQ(store->authToken(), accountKey);
    store->synchronize();
    EXPECT_EQ(fileContents(UserAccountStore::defaultFallbackKeyFilePath()), accountKey.toUtf8());

    orvel::testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(store->authToken(), accountKey);
    const QByteArray log = fileContents(logFilePath());
    EXPECT_EQ(log.count(keyringTimeLimitLine), 1) << log.constData();
    EXPECT_FALSE(log.contains(accountKey.toUtf8()));
}

// A desktop without a Secret Service: the keyring is asked at every start and
// sign-out all the same. When one starts at last, it hears a start's request
// as it would have without them, not a call more for each: past the bus's
// limit of calls waiting for an answer (128 on a bus with no limits of its
// own), the store's requests would be refused at once.
TEST_F(AccountStoreTest, RequestsWhileNoSecretServiceRunsLeaveNothingThatCallsALaterOne)
{
    const auto callsHeardByAStart = [this] {
        orvel::testing::SilentSecretService secrets{bus};
        EXPECT_TRUE(secrets.isRunning());
        const UserAccountStore store(2 * UserAccountStore::keyLoadTimeLimit);
        // Until the keyring's time limit: the silent service holds the load.
        store.synchronize();
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return secrets.heldCalls() > 0; }));
        // Every call was sent long before; let the last of them come in.
        orvel::testing::processEventsFor(std::chrono::milliseconds(100));
        return secrets.heldCalls();
    };
    const qsizetype callsBefore = callsHeardByAStart();

    constexpr int signOuts = 200;
    {
        UserAccountStore store;
        for (int signOut = 0; signOut < signOuts; ++signOut)
            store.logout();
    }

    EXPECT_LE(callsHeardByAStart(), callsBefore + 2) << "after " << signOuts << " sign-outs";
}

TEST_F(SilentSecretServiceAccountStoreTest, ASignOutWhileTheKeyringIsSilentRemovesTheKeyFile)
{
    auto store = std::make_unique<UserAccountStore>(secretServiceTimeLimit);
    store->login(accountKey);
    store->logout();
    store->synchronize();
    EXPECT_FALSE(QFile::exists(UserAccountStore::defaultFallbackKeyFilePath()));
    EXPECT_FALSE(store->isLoggedIn());
}

TEST_F(SecretServiceAccountStoreTest, AKeyThatArrivesAfterTheStartSignsInUnlessTheUserChoseMeanwhile)
{
    struct Case {
        const char* name;
        std::function<void(UserAccountStore&)> meanwhile;
        std::optional<QString> expectedKey;
        int expectedNotifications;
    };
    const std::vector<Case> cases{
        {"nothing", [](UserAccountStore&) {}, accountKey, 1},
        {"sign-in", [](UserAccountStore& store) { store.login(QStringLiteral("newer-key")); }, QStringLiteral("newer-key"), 0},
        {"sign-out", [](UserAccountStore& store) { store.logout(); }, std::nullopt, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto store = std::make_unique<UserAccountStore>();
        store->login(accountKey);
        store->synchronize();
        store.reset();
        const qsizetype timeLimitLines = fileContents(logFilePath()).count(keyringTimeLimitLine);

        LateKeyNotifications notifications;
        secrets.pause();
        const auto started = std::chrono::steady_clock::now();
        store = std::make_unique<UserAccountStore>();
        EXPECT_LT(std::chrono::steady_clock::now() - started, startHangGuard);
        EXPECT_FALSE(store->isLoggedIn());
        test.meanwhile(*store);
        secrets.resume();

        store->synchronize();
        orvel::testing::processEventsFor(std::chrono::milliseconds(50));
        EXPECT_EQ(store->authToken(), test.expectedKey);
        EXPECT_EQ(notifications.count(), test.expectedNotifications);
        EXPECT_EQ(fileContents(logFilePath()).count(keyringTimeLimitLine), timeLimitLines + 1);
    }
}

// The keyring library is no part of the start: the program's start-up set
// leaves it out, and the first keyring request brings it in.
TEST_F(SecretServiceAccountStoreTest, TheKeyringLibraryComesWithTheFirstKeyringRequestNotWithTheStart)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(ldd.waitForFinished());
    const QByteArray startLibraries = ldd.readAllStandardOutput();
    ASSERT_TRUE(startLibraries.contains("libQt6Core")) << startLibraries.constData();
    EXPECT_FALSE(startLibraries.contains("libqt6keychain")) << startLibraries.constData();

    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), accountKey);
    EXPECT_TRUE(fileContents(QStringLiteral("/proc/self/maps")).contains("libqt6keychain"));
}

namespace {

// Keys that cannot go into a request's header line, as a file or a keyring
// might hold them: each is dropped, whichever way it came, and never logged.
struct UnsendableKey {
    const char* name;
    QString key;
};

const UnsendableKey unsendableKeys[] = {
    {"LineBreak", accountKey + QStringLiteral("\r\nX-Injected: yes")},
    {"Tab", accountKey + QStringLiteral("\tX-Injected")},
    {"LongerThanAnyServerTakes", accountKey + QString(131000, QLatin1Char('k'))},
    // 4,096 characters, three times as many bytes in the header.
    {"BeyondAscii", QString(AccountKey::maximumLength, QChar(0x65E5))},
};

} // namespace

TEST_F(AccountStoreTest, AKeyThatCannotBeSentIsRefusedAtSignInAndDroppedFromTheFile)
{
    const QString keyFile = UserAccountStore::defaultFallbackKeyFilePath();
    for (const UnsendableKey& example : unsendableKeys) {
        SCOPED_TRACE(example.name);
        auto store = std::make_unique<UserAccountStore>();
        store->login(example.key);
        EXPECT_FALSE(store->isLoggedIn());
        store = restart(std::move(store));
        EXPECT_FALSE(store->isLoggedIn()) << "nothing was stored";

        // A file written by an older version, or by hand.
        QFile file(keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(example.key.toUtf8());
        file.close();
        store = restart(std::move(store));
        EXPECT_FALSE(store->isLoggedIn());
        EXPECT_EQ(store->authToken(), std::nullopt);
        EXPECT_FALSE(QFile::exists(keyFile)) << "the bad key is dropped, not read again at every start";

        const QByteArray log = fileContents(logFilePath());
        EXPECT_TRUE(log.contains("The account key in the file was dropped")) << log.constData();
        EXPECT_FALSE(log.contains(accountKey.toUtf8())) << "the key is never logged";
    }
    // The longest acceptable key goes through.
    auto store = std::make_unique<UserAccountStore>();
    const QString longest(AccountKey::maximumLength, QLatin1Char('k'));
    store->login(longest);
    store = restart(std::move(store));
    EXPECT_EQ(store->authToken(), longest);
}

// A pipe in the key file's place would hold the key's queue for ever, a link
// to /dev/zero would fill the memory: neither is read, both are left alone.
TEST_F(AccountStoreTest, AKeyFileThatIsNoFileIsLeftAloneAndSaidOnce)
{
    const QString keyFile = UserAccountStore::defaultFallbackKeyFilePath();
    for (const orvel::testing::NotAFile& kind : orvel::testing::notAFileKinds()) {
        SCOPED_TRACE(kind.name);
        QFile::remove(keyFile);
        QDir(keyFile).removeRecursively();
        QFile::remove(logFilePath());
        kind.make(keyFile);
        const QFileInfo before(keyFile);

        const UserAccountStore store;

        EXPECT_FALSE(store.isLoggedIn());
        const QByteArray log = fileContents(logFilePath());
        EXPECT_EQ(log.count("The account key file " + QFile::encodeName(keyFile) + " cannot be read"), 1) << log.constData();
        const QFileInfo after(keyFile);
        EXPECT_TRUE(after.exists() || after.isSymLink());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
    }
}

TEST_F(SecretServiceAccountStoreTest, AKeyInTheKeyringThatCannotBeSentIsDropped)
{
    for (const UnsendableKey& example : unsendableKeys) {
        SCOPED_TRACE(example.name);
        // Saved as an older version would have, past the store's check.
        const auto vault = std::make_shared<AccountKeyVault>(UserAccountStore::defaultFallbackKeyFilePath(),
                                                             std::make_shared<shared::Log>());
        vault->save(example.key);
        vault->synchronize();
        ASSERT_FALSE(QFile::exists(UserAccountStore::defaultFallbackKeyFilePath())) << "the key went to the keyring";

        auto store = std::make_unique<UserAccountStore>();
        EXPECT_FALSE(store->isLoggedIn());
        store = restart(std::move(store));
        EXPECT_FALSE(store->isLoggedIn()) << "the keyring no longer holds it";

        const QByteArray log = fileContents(logFilePath());
        EXPECT_TRUE(log.contains("The account key in the keyring was dropped")) << log.constData();
        EXPECT_FALSE(log.contains(accountKey.toUtf8()));
    }
}

// A desktop whose keyring daemon runs but never made a keyring: a save would
// make the daemon create one behind a system prompt that grabs the keyboard
// and the pointer, so the tray and the hot keys would be dead until someone
// chose a password. The key goes to the private file without asking.
TEST_F(AccountStoreTest, AKeyringDaemonWithoutAKeyringIsNotAskedToMakeOne)
{
    orvel::testing::SecretServiceDaemon secrets{bus, orvel::testing::SecretServiceDaemon::Keyring::none};
    if (!secrets.isRunning())
        GTEST_SKIP() << "gnome-keyring-daemon is not installed";
    auto store = std::make_unique<UserAccountStore>();
    store->login(accountKey);
    EXPECT_TRUE(store->isLoggedIn()) << "signed in at once, whatever the keyring does";
    store = restart(std::move(store));

    EXPECT_EQ(store->authToken(), accountKey);
    EXPECT_EQ(fileContents(UserAccountStore::defaultFallbackKeyFilePath()), accountKey.toUtf8());
    EXPECT_FALSE(secrets.messages().contains("prompt")) << secrets.messages().constData();
}
