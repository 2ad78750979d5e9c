/*
 * Turns start-at-login on and off against real files and checks that the desktop entry on disk and
 * the boolean in UserDefaults change together, or that a refused change leaves the stored choice
 * as it was. The tests write below the home and XDG config folders, so both must be writable. The
 * quoting of the program path is checked apart from that, as a pure string conversion.
 */
#include "app/core/system/AutoLogin.h"
#include "app/testing/RecordingLog.h"

#include "Platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

class AutoLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The container is shared by the whole process, so it is emptied before this test's log
        // goes in.
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // An empty optional never equals false, so comparing with false also proves that a value was
    // stored.
    static std::optional<bool> storedChoice()
    {
        return UserDefaults::standard().value<bool>(QString::fromLatin1(AutoLogin::autoLoginKey));
    }

    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
};

TEST_F(AutoLoginTest, EnablingWritesAnAutostartEntryThatStartsTheProgramAtLogin)
{
    AutoLogin autoLogin(AutoLogin::defaultEntryPath(), QStringLiteral("/opt/orvel/bin/orvel"));
    EXPECT_EQ(autoLogin.entryPath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/orvel.desktop"));

    ASSERT_TRUE(autoLogin.setEnabled(true));

    QFile entry(autoLogin.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=/opt/orvel/bin/orvel --autostart")));
    EXPECT_EQ(storedChoice(), true);
}

TEST_F(AutoLoginTest, DisablingRemovesTheEntryAndStoresFalseEvenWithoutAnEntry)
{
    AutoLogin autoLogin(AutoLogin::defaultEntryPath(), QStringLiteral("/usr/bin/orvel"));
    // Disabling with no entry to remove must still succeed and record false; the second round
    // removes one that exists.
    ASSERT_TRUE(autoLogin.setEnabled(false));
    EXPECT_EQ(storedChoice(), false);

    ASSERT_TRUE(autoLogin.setEnabled(true));
    ASSERT_TRUE(autoLogin.setEnabled(false));
    EXPECT_FALSE(QFile::exists(autoLogin.entryPath()));
    EXPECT_EQ(storedChoice(), false);
}

TEST_F(AutoLoginTest, AFailedChangeIsReportedAndLeavesTheStoredChoiceAlone)
{
    // A file where the autostart folder should be: the entry cannot be written.
    const QString blocked = QDir::homePath() + QStringLiteral("/blocked");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Stored beforehand so that a choice written before the entry failed would show up as true.
    UserDefaults::standard().setValue(QString::fromLatin1(AutoLogin::autoLoginKey), false);

    AutoLogin autoLogin(blocked + QStringLiteral("/autostart/orvel.desktop"), QStringLiteral("/usr/bin/orvel"));
    const Result<void, AutoLoginError> enabled = autoLogin.setEnabled(true);

    ASSERT_FALSE(enabled);
    EXPECT_EQ(storedChoice(), false);
    EXPECT_TRUE(m_log->contains(QStringLiteral("autostart")));
}

// The autostart folder is the desktop's, made by the user or another
// program: it keeps its mode when the entry is written. An entry that is a
// link to anything but a file of the user's is left as it is, and the
// change is refused.
TEST_F(AutoLoginTest, TheEntryLeavesTheAutostartFolderAndWhatALinkLeadsToAlone)
{
    const QString folder = QDir::homePath() + QStringLiteral("/desktop-config/autostart");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sets the mode exactly, whatever the umask made of it; narrowing the folder to 0700 later
    // would clear the ReadOther bit checked below.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString entryPath = folder + QStringLiteral("/orvel.desktop");
    AutoLogin autoLogin(entryPath, QStringLiteral("/usr/bin/orvel"));

    ASSERT_TRUE(autoLogin.setEnabled(true));
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);

    // QFile::link does not replace an existing file, so the entry just written has to go first.
    ASSERT_TRUE(QFile::remove(entryPath));
    const QString pipe = QDir::homePath() + QStringLiteral("/pipe");
    // Opening a FIFO for writing blocks until a reader comes, so following the link could hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, entryPath));
    EXPECT_FALSE(autoLogin.setEnabled(true));
    struct stat status {};
    // Looks at both ends: the pipe must not have become a regular file, nor the link have been
    // replaced by one.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QFileInfo(entryPath).isSymLink());
}

struct ExecCase {
    const char* path;
    const char* value;

    friend void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.path; }
};

class AutostartExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(AutostartExec, QuotesProgramPathsAsDesktopEntriesRequire)
{
    EXPECT_EQ(AutoLogin::execValue(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Paths, AutostartExec,
                         ::testing::Values(ExecCase{"/usr/bin/orvel", "/usr/bin/orvel"},
                                           ExecCase{"/home/a b/orvel", "\"/home/a b/orvel\""},
                                           ExecCase{"/tmp/$x/orvel", "\"/tmp/\\\\$x/orvel\""},
                                           ExecCase{"/tmp/q\"/orvel", "\"/tmp/q\\\\\"/orvel\""},
                                           ExecCase{"/tmp/b\\s/orvel", "\"/tmp/b\\\\\\\\s/orvel\""}));

} // namespace
} // namespace orvel
