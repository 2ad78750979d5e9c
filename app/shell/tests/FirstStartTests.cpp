// A new user's first minute: the real program started on a home of its own
// that holds none of its folders, or holds them empty, takes a screenshot
// and quits; every store it keeps is written on the way, without a failure
// in the log, is found whole by the next start, and what is private is the
// user's alone.

#include "app/shell/tests/OrvelProcess.h"

#include "app/capture/CaptureWindowTitles.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/PrivateDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::permissionBits;
using testing::processEventsUntil;

// How long a step of the sanitized program may take: a loaded machine takes
// its time to load and start it, as the screenshot road's tests allow for,
// and its screenshot and its stores follow as slowly.
constexpr std::chrono::seconds busyMachineWait = 180s;

struct Home {
    const char* name;
    // The program's folders are there, empty and open to others, as an older
    // version or a copied home may leave them.
    bool foldersPresent;
    // Without XDG_DATA_HOME the data folder is $HOME/.local/share.
    bool dataHomeSet;

    friend void PrintTo(const Home& home, std::ostream* out) { *out << home.name; }
};

// A store's file, where it lies in the home. The text index is kept for a
// signed-in user's list only, which a fresh home does not have; the
// temporary folder is made when an editor first needs it.
struct Store {
    const char* name;
    const char* path;
    // Whether its content is the user's alone (its folder too).
    bool isPrivate;
};

const Store stores[] = {
    {"settings", ".config/orvel/settings.json", true},
    {"share states", ".local/share/orvel/share_states.json", true},
    {"analytics", ".local/share/orvel/analytics.jsonl", true},
    {"log", ".local/share/orvel/orvel.log", true},
};

class FirstStartTest : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.isRunning());
        ASSERT_TRUE(m_home.isValid());
        if (GetParam().foldersPresent) {
            for (const char* folder : {".config/orvel", ".local/share/orvel", ".cache/orvel", "Pictures"}) {
                ASSERT_TRUE(QDir().mkpath(path(folder)));
                ASSERT_TRUE(QFile::setPermissions(path(folder), QFile::permissions(path(folder)) | QFile::ReadOther
                                                                    | QFile::ExeOther));
            }
        }
    }

    QString path(const char* relative) const { return QDir(m_home.path()).filePath(QString::fromUtf8(relative)); }

    QMap<QString, QString> environment() const
    {
        return {{QStringLiteral("HOME"), m_home.path()},
                {QStringLiteral("XDG_CONFIG_HOME"), path(".config")},
                {QStringLiteral("XDG_DATA_HOME"), GetParam().dataHomeSet ? path(".local/share") : QString()},
                {QStringLiteral("XDG_CACHE_HOME"), path(".cache")},
                {QStringLiteral("XDG_STATE_HOME"), path(".local/state")},
                {QStringLiteral("XDG_PICTURES_DIR"), path("Pictures")}};
    }

    std::unique_ptr<tests::OrvelProcess> start() const
    {
        auto orvel = std::make_unique<tests::OrvelProcess>(m_desktop, QStringList{QStringLiteral("--autostart")},
                                                           environment());
        EXPECT_TRUE(orvel->waitForOutput(QStringLiteral("The app has been launched"), busyMachineWait))
            << qPrintable(orvel->output());
        return orvel;
    }

    static void quit(tests::OrvelProcess& orvel)
    {
        orvel.terminate();
        // The end is a step of the sanitized program like the others: its
        // stores' last writes, flushed to the disk, and the leak check of
        // its whole memory take as long on a loaded machine.
        EXPECT_EQ(orvel.waitForExit(busyMachineWait), 0) << qPrintable(orvel.output());
        EXPECT_TRUE(testing::sanitizerClean(orvel.output())) << qPrintable(orvel.output());
    }

    QStringList screenShots() const
    {
        return QDir(path("Pictures/Orvel")).entryList({QStringLiteral("Screen Shot*.png")}, QDir::Files);
    }

    // The select-area hot key, then Return takes the selection it opens with.
    void takeScreenshot(const tests::OrvelProcess& orvel) const
    {
        const auto xdotool = [&](const QStringList& arguments) { m_desktop.run(QStringLiteral("xdotool"), arguments); };
        const QString overlay = QStringLiteral("^%1$").arg(CaptureWindowTitles::overlay);
        bool opened = false;
        // Under load the key may come before the grab is in place: it is tried again.
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("400")});
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+6")});
            opened = processEventsUntil([&] { return !m_desktop.visibleWindows(overlay).isEmpty(); }, 10s);
        }
        ASSERT_TRUE(opened) << qPrintable(orvel.output());
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(processEventsUntil([&] { return !screenShots().isEmpty(); }, busyMachineWait))
            << qPrintable(orvel.output());
    }

    // The lines of the run that tell of a file or folder not written.
    static QStringList writeFailures(const QString& output)
    {
        static const QRegularExpression failure(
            QStringLiteral("Cannot write|Can't write|Can't create|Can't make|cannot be read|No such file or directory|"
                           "set aside|moved to .*corrupt"));
        return output.split(QLatin1Char('\n')).filter(failure);
    }

    testing::PrivateDesktop m_desktop;
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/orvel-fresh-home.XXXXXX")};
};

TEST_P(FirstStartTest, WritesEveryStoreAndTheNextStartFindsThemWhole)
{
    {
        const auto orvel = start();
        ASSERT_NO_FATAL_FAILURE(takeScreenshot(*orvel));
        // The share states are written off the main thread.
        EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(path(stores[1].path)); }, busyMachineWait))
            << qPrintable(orvel->output());
        quit(*orvel);
        EXPECT_EQ(writeFailures(orvel->output()), QStringList()) << qPrintable(orvel->output());
    }

    const auto again = start();
    EXPECT_TRUE(processEventsUntil(
        [&] { return again->output().contains(QStringLiteral("latency launchFinished")); }, busyMachineWait));
    quit(*again);
    EXPECT_EQ(writeFailures(again->output()), QStringList()) << qPrintable(again->output());

    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        QFile file(path(store.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.isEmpty());
        if (file.fileName().endsWith(QLatin1String(".json")))
            EXPECT_FALSE(QJsonDocument::fromJson(content).isNull()) << content.constData();
        if (store.isPrivate) {
            EXPECT_EQ(permissionBits(file.fileName()), 0600);
            EXPECT_EQ(permissionBits(QFileInfo(file.fileName()).absolutePath()), 0700);
        }
    }
    ASSERT_EQ(screenShots().size(), 1);
    EXPECT_FALSE(QImage(QDir(path("Pictures/Orvel")).filePath(screenShots().constFirst())).isNull());
}

INSTANTIATE_TEST_SUITE_P(Homes, FirstStartTest,
                         ::testing::Values(Home{"Empty", false, true}, Home{"FoldersPresentButEmpty", true, true},
                                           Home{"DataHomeUnset", false, false}),
                         [](const ::testing::TestParamInfo<Home>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvel
