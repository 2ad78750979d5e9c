#include "app/shell/AppDelegate.h"
#include "app/shell/ApplicationServices.h"
#include "app/core/system/AutoLogin.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/UserNotificationsManager.h"
#include "app/shell/statusitem/PopoverWindow.h"
#include "app/shell/tests/LaunchFakes.h"
#include "app/shell/tests/LoopbackCloudService.h"
#include "app/shell/tests/OrvelProcess.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/NotificationBusMonitor.h"
#include "Platform/testing/PrivateDesktop.h"
#include "Platform/testing/SecretServiceDaemon.h"
#include "app/testing/RecordingAlerts.h"

#include "app/editor/model/DraggedImageFiles.h"
#include "app/menubar/MenuBarViewController.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "OrvelShared/foundation/logging/LogWriter.h"
#include "Platform/PlatformLoader.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/instance/InstanceChannel.h"
#include "Platform/instance/LocalSocketInstance.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/HeldProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace orvel {
namespace {

using testing::processEventsUntil;

using tests::OrvelProcess;
using testing::sanitizerClean;

const QString orvelProgram = tests::orvelProgram();

// The files a running program has mapped: its code, fonts and the like.
QStringList mappedFiles(qint64 processId)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (const qsizetype path = line.indexOf('/'); path >= 0)
            paths.append(QString::fromUtf8(line.mid(path)));
    }
    paths.removeDuplicates();
    return paths;
}

// Whether the process still runs; one that ended and waits to be reaped
// does not.
bool processRuns(qint64 processId)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state …": the state follows the name's closing parenthesis.
    const QByteArray line = status.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.size() > nameEnd + 2 && line.at(nameEnd + 2) != 'Z';
}

std::optional<bool> storedAutoLogin()
{
    UserDefaults::resetStandard();
    return UserDefaults::standard().value<bool>(QString::fromLatin1(AutoLogin::autoLoginKey));
}

TEST(Program, StartsAsATrayIconWithoutAWindowAndALaterStartShowsThePopover)
{
    testing::PrivateDesktop desktop({.tray = true});
    ASSERT_TRUE(desktop.isRunning());
    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
    EXPECT_TRUE(processEventsUntil([&] { return desktop.trayHoldsIconOf(tests::orvelInstanceName()); },
                                   std::chrono::seconds(10)));
    EXPECT_TRUE(desktop.visibleWindows(QStringLiteral("^Orvel$")).isEmpty());
    // The icon is drawn from PNG pictures rendered during the build: loading
    // the SVG code or image plugins would add to every start.
    const QStringList mapped = mappedFiles(orvel.processId());
    EXPECT_FALSE(mapped.filter(QStringLiteral("libQt6Gui")).isEmpty());
    for (const QString& plugins : {QStringLiteral("/imageformats/"), QStringLiteral("/iconengines/")})
        EXPECT_TRUE(mapped.filter(plugins).isEmpty()) << qPrintable(mapped.filter(plugins).join(' '));
    // Nor does a start that sends no request load HTTP, with Qt Network and
    // the libraries it brings (Kerberos, the proxy settings).
    for (const QString& network : {QStringLiteral("/OrvelHttp.so"), QStringLiteral("/libQt6Network"),
                                   QStringLiteral("/libgssapi_krb5"), QStringLiteral("/libproxy")})
        EXPECT_TRUE(mapped.filter(network).isEmpty()) << qPrintable(mapped.filter(network).join(' '));

    QProcess later;
    later.setProcessEnvironment(desktop.environment());
    later.start(orvelProgram, {});
    // A start under the sanitizers hands over to the running one: a busy
    // machine takes well over ten seconds over both.
    ASSERT_TRUE(later.waitForFinished(60000)) << later.readAllStandardError().toStdString();
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(processEventsUntil([&] { return !desktop.visibleWindows(QStringLiteral("^Orvel$")).isEmpty(); },
                                   std::chrono::seconds(60)));

    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(), 0);
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

// As on a display server that offers none of the desktop's facilities (by
// the override, or under a Qt platform that is no X11 connection though it
// answers as one): the program names each missing one once, runs on and ends
// cleanly.
TEST(Program, StartsWithoutTheDesktopsFacilitiesNamingEachOnceAndQuitsCleanly)
{
    const std::pair<QString, QString> withoutFacilities[] = {
        {QString::fromLatin1(PlatformLoader::overrideVariable), QStringLiteral("null")},
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
    };
    for (const auto& [variable, value] : withoutFacilities) {
        SCOPED_TRACE(qPrintable(variable + '=' + value));
        testing::PrivateDesktop desktop({.windowManager = false});
        ASSERT_TRUE(desktop.isRunning());
        OrvelProcess orvel(desktop, {QStringLiteral("--autostart")}, {{variable, value}});
        ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
        for (const char* line : {"Screen grabs are not available on this display server",
                                 "Watching the mouse is not available on this display server",
                                 "The window list is not available on this display server",
                                 "Global hot keys are not available on this display server",
                                 "Hiding the desktop icons is not available on this display server"})
            EXPECT_EQ(orvel.output().count(QString::fromLatin1(line)), 1) << line;

        orvel.terminate();
        EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
        EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
    }
}

// A later start of the program, as the desktop or a user's shell makes it,
// with the environment changed as given; it is finished or killed.
struct LaterStart {
    int exitCode = -1;
    QString errors;
};

LaterStart startLater(const testing::PrivateDesktop& desktop, const QStringList& arguments,
                      const QMap<QString, QString>& changes = {})
{
    QProcessEnvironment environment = desktop.environment();
    for (auto change = changes.begin(); change != changes.end(); ++change)
        environment.insert(change.key(), change.value());
    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(orvelProgram, arguments);
    if (!later.waitForFinished(60000)) {
        later.kill();
        later.waitForFinished();
        return {-1, QStringLiteral("still running after a minute: ") + QString::fromLocal8Bit(later.readAllStandardError())};
    }
    return {later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1,
            QString::fromLocal8Bit(later.readAllStandardError())};
}

// With a usable runtime folder or without, on either side, the program keeps
// one instance: a later start hands over and ends instead of running beside
// the first (and taking its recording for a left one).
TEST(Program, WithOrWithoutARuntimeFolderALaterStartFindsTheRunningInstance)
{
    const QString runtimeVariable = QStringLiteral("XDG_RUNTIME_DIR");
    const struct {
        const char* name;
        QMap<QString, QString> first;
        QMap<QString, QString> later;
    } starts[] = {
        {"neither has one", {{runtimeVariable, QString()}}, {{runtimeVariable, QString()}}},
        {"the later start has none", {}, {{runtimeVariable, QString()}}},
        {"the first start had none", {{runtimeVariable, QString()}}, {}},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        testing::PrivateDesktop desktop;
        ASSERT_TRUE(desktop.isRunning());
        OrvelProcess orvel(desktop, {QStringLiteral("--autostart")}, start.first);
        ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());

        const LaterStart later = startLater(desktop, {}, start.later);
        EXPECT_EQ(later.exitCode, 0) << qPrintable(later.errors);
        // The popover is the running instance's answer to the plain start.
        EXPECT_TRUE(processEventsUntil([&] { return !desktop.visibleWindows(QStringLiteral("^Orvel$")).isEmpty(); },
                                       std::chrono::seconds(60)));

        orvel.terminate();
        EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
        EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
    }
}

// A later start that cannot hand its request over (the running instance's
// places and backlog are all taken by idle connections) waits a few seconds,
// then says so, on the desktop too, and ends with a failure; it never starts
// beside the running instance. A socket file removed under the instance comes
// back.
// The instance hangs up on an idle connection after a few seconds, and then
// takes the next from its backlog: held still while the starts wait, it
// frees neither a place nor room in its backlog, however slowly the machine
// runs them.
TEST(Program, ALaterStartThatCannotHandOverSaysSoAndFails)
{
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
    const QString socketPath = QDir(desktop.runtimeFolder()).filePath(QStringLiteral("orvel.socket"));
    const QStringList signIn{QStringLiteral("orvel://setup?key=abc")};

    {
        std::vector<UniqueSocket> idle;
        for (int attempt = 0; attempt < 400; ++attempt) {
            UniqueSocket socket = InstanceChannel::makeSocket();
            if (InstanceChannel::connectTo(socket, socketPath) == 0)
                idle.push_back(std::move(socket));
        }
        ASSERT_GT(idle.size(), 40u);
        const testing::HeldProcess held(pid_t(orvel.processId()), std::chrono::minutes(3));
        ASSERT_TRUE(held.isHeld());
        testing::NotificationBusMonitor notifications(
            desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
        ASSERT_TRUE(notifications.isReady());
        // The browser, a menu or a file manager that made the start shows
        // nobody its errors: the desktop tells.
        const struct {
            QStringList arguments;
            QString told;
        } starts[] = {
            {signIn, QStringLiteral("The sign-in could not be completed")},
            {{}, QStringLiteral("Orvel did not take this start's request")},
        };
        for (int at = 0; at < int(std::size(starts)); ++at) {
            const LaterStart busy = startLater(desktop, starts[at].arguments);
            EXPECT_NE(busy.exitCode, 0);
            EXPECT_TRUE(busy.errors.contains(QStringLiteral("Orvel is already running but did not take this start's request")))
                << qPrintable(busy.errors);
            ASSERT_TRUE(notifications.waitForCalls(at + 1));
            EXPECT_EQ(notifications.calls().at(at).summary, starts[at].told);
        }
        EXPECT_FALSE(held.releasedByTheBound());
    }

    // A removed socket file is made again by the running instance, which the
    // next start then reaches.
    ASSERT_TRUE(QFile::remove(socketPath));
    EXPECT_TRUE(processEventsUntil([&] { return QFileInfo::exists(socketPath); }, std::chrono::seconds(10)));
    const LaterStart reached = startLater(desktop, {QStringLiteral("--autostart")});
    EXPECT_EQ(reached.exitCode, 0) << qPrintable(reached.errors);

    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

// The bound is on the arguments as the start was given them: a link given
// many times is handed over once, but the start was still given more than
// any start may hand over, and is refused at once, saying so, on the desktop
// too, in words for what it was given: no sign-in that failed, and no files
// to share fewer of where it was given links.
TEST(Program, ALaterStartGivenMoreThanTheBoundIsRefusedSayingSo)
{
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
    testing::NotificationBusMonitor notifications(desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    ASSERT_TRUE(notifications.isReady());

    // Ten links, each within the system's bound on one argument.
    const QString link = QStringLiteral("orvel://setup?key=") + QString(130000, u'k');
    QStringList files{QStringLiteral("--share")};
    for (int file = 0; file < 10; ++file)
        files.append(QStringLiteral("/tmp") + QString(130000, u'/') + QString::number(file) + QStringLiteral(".png"));
    const struct {
        const char* what;
        QStringList arguments;
        bool advisesFewerFiles;
    } starts[] = {
        {"ten links", QStringList(10, link), false},
        {"files to share", files, true},
    };
    for (int at = 0; at < int(std::size(starts)); ++at) {
        SCOPED_TRACE(starts[at].what);
        ASSERT_GT(InstanceChannel::argumentsSize(starts[at].arguments), InstanceChannel::maximumArgumentsSize);
        ASSERT_LT(InstanceChannel::argumentsSize({starts[at].arguments.constLast()}), InstanceChannel::maximumArgumentsSize);
        const LaterStart refused = startLater(desktop, starts[at].arguments);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.errors.contains(QStringLiteral("the request is too large to hand over"))) << qPrintable(refused.errors);
        ASSERT_TRUE(notifications.waitForCalls(at + 1));
        const testing::NotifyCall told = notifications.calls().at(at);
        EXPECT_EQ(told.summary, QStringLiteral("Orvel did not take this start's request"));
        EXPECT_TRUE(told.body.contains(QStringLiteral("too large to hand over"))) << qPrintable(told.body);
        EXPECT_FALSE(told.body.contains(QStringLiteral("sign"))) << qPrintable(told.body);
        EXPECT_EQ(told.body.contains(QStringLiteral("Share fewer files")), starts[at].advisesFewerFiles) << qPrintable(told.body);
    }

    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
    EXPECT_FALSE(orvel.output().contains(QStringLiteral("sign-in callback"))) << "nothing was handed over";
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

TEST(Program, TheFirstStartTurnsOnLaunchAtLoginAndAStoredChoiceStays)
{
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    const QString entry = AutoLogin::defaultEntryPath();
    {
        OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
        ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
        orvel.terminate();
        EXPECT_EQ(orvel.waitForExit(), 0);
    }
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_EQ(storedAutoLogin(), true);

    UserDefaults::standard().setValue(QString::fromLatin1(AutoLogin::autoLoginKey), false);
    UserDefaults::resetStandard();
    QFile::remove(entry);
    {
        OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
        ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched")));
        orvel.terminate();
        EXPECT_EQ(orvel.waitForExit(), 0);
    }
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(storedAutoLogin(), false);
}

// The file of an image dragged out of an editor, as a run leaves it.
QString draggedImageFile()
{
    const std::optional<QUrl> url =
        DraggedImageFiles(TempFilesManager()).newFile(QStringLiteral("Screen Shot.png"));
    QFile file(url ? url->toLocalFile() : QString());
    if (!url || !file.open(QIODevice::WriteOnly) || file.write("picture") <= 0)
        return {};
    return file.fileName();
}

// The image a crashed run dragged out goes at the next start; a later start,
// which hands over to the running instance and ends, leaves the running
// one's image for its receiver.
TEST(Program, AStartRemovesTheImagesACrashedRunDraggedOutButALaterStartKeepsTheRunningOnes)
{
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    const QString leftover = draggedImageFile();
    ASSERT_FALSE(leftover.isEmpty());

    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"))) << qPrintable(orvel.output());
    EXPECT_TRUE(processEventsUntil([&] { return !QFileInfo::exists(leftover); }, std::chrono::seconds(10)));

    const QString runningOnes = draggedImageFile();
    ASSERT_FALSE(runningOnes.isEmpty());
    QProcess later;
    later.setProcessEnvironment(desktop.environment());
    later.start(orvelProgram, {QStringLiteral("--autostart")});
    ASSERT_TRUE(later.waitForFinished(20000));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(runningOnes));

    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

TEST(Program, QuittingFromTheTrayIconsMenuEndsTheProgramCleanly)
{
    testing::PrivateDesktop desktop({.tray = true});
    ASSERT_TRUE(desktop.isRunning());
    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    std::optional<QPoint> icon;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (icon = desktop.trayIconCenter(tests::orvelInstanceName())).has_value(); },
        std::chrono::seconds(30)))
        << qPrintable(orvel.output());

    // A right click opens the icon's menu (a window of its own next to the
    // icon's); "q" picks "Quit Orvel". Under load a click may come too early,
    // so it is tried a few times.
    const auto orvelWindows = [&] { return desktop.run(QStringLiteral("xdotool"),
                                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--class"), QStringLiteral("orvel")})
                                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              .size(); };
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        icon = desktop.trayIconCenter(tests::orvelInstanceName());
        ASSERT_TRUE(icon);
        const qsizetype before = orvelWindows();
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(icon->x()),
                                                QString::number(icon->y()), QStringLiteral("click"), QStringLiteral("3")});
        if (!processEventsUntil([&] { return orvelWindows() > before; }, std::chrono::seconds(5)))
            continue;
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("q")});
        ended = orvel.hasEnded(std::chrono::seconds(10));
    }
    ASSERT_TRUE(ended) << qPrintable(orvel.output());
    EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
    EXPECT_TRUE(orvel.output().contains(QStringLiteral("track Quit App")));
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

// The program is asked to end (SIGTERM, as the session does; Quit takes the
// same road) while a file goes up to a slow service: its own teardown takes
// back what the service holds before the API client goes, and returns once
// the service answered. A start made meanwhile finds the instance on its way
// out, waits for its end and runs itself.
TEST(Program, EndingDuringAnUploadWithdrawsItAndAStartMeanwhileRunsOnceItEnded)
{
    const testing::FreshHome home;
    testing::LoopbackHttpServer service;
    // 16 KiB every 100 ms: the file would take minutes. The withdrawal is
    // answered after a while, time for the later start.
    service.readSlowly(16 * 1024, std::chrono::milliseconds(100));
    tests::answerAsTheCloudService(service, std::chrono::seconds(3));
    const QString baseURL = service.baseURL();
    ASSERT_TRUE(tests::storeAccountKey());
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    const QMap<QString, QString> toTheService{{QStringLiteral("ORVEL_BASE_API_URL"), baseURL},
                                              {QStringLiteral("ORVEL_CONTENT_HOST"), baseURL}};
    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")}, toTheService);
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"), std::chrono::seconds(180))) << qPrintable(orvel.output());
    const auto request = [&](const QByteArray& path) -> std::optional<testing::LoopbackHttpServer::Request> {
        for (const testing::LoopbackHttpServer::Request& made : service.requests()) {
            if (made.path == path)
                return made;
        }
        return std::nullopt;
    };
    const auto asked = [&](const QByteArray& path) { return request(path).has_value(); };
    // Signed in: the program asked for the profile.
    ASSERT_TRUE(processEventsUntil([&] { return asked("/api/v1/profile/me"); }, std::chrono::seconds(60))) << qPrintable(orvel.output());

    const QString notes = QDir::home().filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3 * 1024 * 1024, 'n'));
    }
    const LaterStart sharing = startLater(desktop, {QStringLiteral("--share"), notes}, toTheService);
    ASSERT_EQ(sharing.exitCode, 0) << qPrintable(sharing.errors);
    // The start was answered and the PUT's head came: its body is on its way.
    ASSERT_TRUE(processEventsUntil([&] { return asked("/api/v1/upload/start") && service.startedRequestCount() > service.requests().size(); },
                                   std::chrono::seconds(60)))
        << qPrintable(orvel.output());

    const qint64 endingProcess = orvel.processId();
    orvel.terminate();
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The program ends: cancelling 1 uploads"))) << qPrintable(orvel.output());
    OrvelProcess next(desktop, {QStringLiteral("--autostart")}, toTheService);
    // Not beside what is left of the ending program: its threads still at
    // work and its files go with its process.
    ASSERT_TRUE(next.waitForOutput(QStringLiteral("The app has been launched"), std::chrono::seconds(180))) << qPrintable(next.output());
    EXPECT_FALSE(processRuns(endingProcess)) << "the start ran beside the ending program";
    ASSERT_TRUE(processEventsUntil([&] { return orvel.hasEnded(std::chrono::milliseconds(0)); }, std::chrono::seconds(60)));
    EXPECT_EQ(orvel.waitForExit(), 0) << qPrintable(orvel.output());
    const std::optional<testing::LoopbackHttpServer::Request> withdrawal = request("/api/v1/upload/delete");
    ASSERT_TRUE(withdrawal) << "the unfinished upload is withdrawn before the program goes\n" << qPrintable(orvel.output());
    EXPECT_EQ(withdrawal->headers.value("authorization"), "ApiKey abc");
    EXPECT_FALSE(orvel.output().contains(QStringLiteral("Not every cancelled upload was withdrawn"))) << qPrintable(orvel.output());
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());

    // The start made while it ended runs now, as the one instance.
    EXPECT_FALSE(next.hasEnded(std::chrono::milliseconds(0))) << qPrintable(next.output());
    next.terminate();
    EXPECT_EQ(next.waitForExit(), 0) << qPrintable(next.output());
    EXPECT_TRUE(sanitizerClean(next.output())) << qPrintable(next.output());
}

// The files under a folder, its subfolders' included.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    for (QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories); found.hasNext();)
        files.append(found.next());
    return files;
}

// The files named on the output's lines that hold the mark, each name ending as given.
qsizetype filesNamedOnLines(const QString& output, const QString& mark, const QString& nameEnd)
{
    qsizetype named = 0;
    for (const QString& line : output.split(u'\n')) {
        if (line.contains(mark))
            named += line.count(nameEnd);
    }
    return named;
}

// The program is asked to end (SIGTERM, as the session does; Quit takes the
// same road) while files handed over for sharing are still being taken in:
// it ends cleanly once they have reached its inbox (or, past its bound, stops
// after the file it is on, keeping what it copied, and names those it did not
// take in), and the next start takes into the library what this one no longer
// did and names the rest again. None is lost without a word, and no staged
// copy is left behind.
TEST(Program, EndingWhileSharedFilesAreTakenInLosesNoneOfThem)
{
    const testing::FreshHome home;
    testing::PrivateDesktop desktop({.windowManager = false});
    ASSERT_TRUE(desktop.isRunning());
    const QDir pictures(QDir::home().filePath(QStringLiteral("holiday")));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    QStringList shared;
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int number = 0; number < 300; ++number) {
        picture.fill(QColor::fromHsv(number % 360, 200, 200));
        shared.append(pictures.filePath(QStringLiteral("beach %1.png").arg(number)));
        ASSERT_TRUE(picture.save(shared.constLast()));
    }
    const QString staging = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("orvel/share"));
    const QString inbox = FileStorage().sharedStorageLibrary()->toLocalFile();
    const QString library = DirectoriesManager().orvelUserFilesDirectory().value().toLocalFile();

    OrvelProcess orvel(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(orvel.waitForOutput(QStringLiteral("The app has been launched"), std::chrono::seconds(180))) << qPrintable(orvel.output());
    const LaterStart sharing = startLater(desktop, QStringList{QStringLiteral("--share")} + shared);
    ASSERT_EQ(sharing.exitCode, 0) << qPrintable(sharing.errors);
    ASSERT_TRUE(processEventsUntil([&] { return !filesUnder(staging).isEmpty(); }, std::chrono::seconds(60))) << qPrintable(orvel.output());
    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(std::chrono::seconds(120)), 0) << qPrintable(orvel.output());
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
    const qsizetype stagedWhole = filesUnder(staging).filter(QRegularExpression(QStringLiteral("/[^./][^/]*\\.png$"))).size();
    // Named by the log as left out of the share by the program's end.
    const qsizetype leftOut = filesNamedOnLines(orvel.output(), QStringLiteral("Share extension: Orvel ended before it took in"),
                                                QStringLiteral(".png\""));
    EXPECT_EQ(filesUnder(inbox).size() + filesUnder(library).size() + stagedWhole + leftOut, shared.size())
        << qPrintable(orvel.output());

    OrvelProcess next(desktop, {QStringLiteral("--autostart")});
    ASSERT_TRUE(next.waitForOutput(QStringLiteral("The app has been launched"), std::chrono::seconds(180))) << qPrintable(next.output());
    EXPECT_TRUE(processEventsUntil([&] { return filesUnder(library).size() + leftOut == shared.size() && filesUnder(inbox).isEmpty(); },
                                   std::chrono::seconds(180)))
        << filesUnder(library).size() << " in the library, " << filesUnder(inbox).size() << " in the inbox\n"
        << qPrintable(next.output());
    EXPECT_TRUE(filesUnder(staging).isEmpty()) << qPrintable(filesUnder(staging).join(u'\n'));
    EXPECT_EQ(filesNamedOnLines(next.output(), QStringLiteral("Orvel ended before it took in these shared files"),
                                QStringLiteral(".png”")),
              leftOut)
        << qPrintable(next.output());
    next.terminate();
    EXPECT_EQ(next.waitForExit(), 0) << qPrintable(next.output());
    EXPECT_TRUE(sanitizerClean(next.output())) << qPrintable(next.output());
}

// The side of each picture in a window's _NET_WM_ICON, as xprop lists them.
QList<int> windowIconSides(const testing::PrivateDesktop& desktop, const QString& windowId)
{
    static const QRegularExpression picture(QStringLiteral(R"(Icon \((\d+) x (\d+)\))"));
    QList<int> sides;
    for (auto matches = picture.globalMatch(
             desktop.run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, QStringLiteral("_NET_WM_ICON")}));
         matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (match.captured(1) == match.captured(2))
            sides.append(match.captured(1).toInt());
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

// Nobody has signed in: the popover's gear still opens the settings, in a
// window that shows Orvel's icon to the window manager. The popover, the
// first window of a plain start, shows it too, though the start reads the
// icon's pictures only after the tray icon is up.
TEST(Program, SignedOutTheGearMenuOpensTheSettingsInAWindowWithOrvelsIcon)
{
    testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.isRunning());
    // A plain start opens the popover on the sign-in view.
    OrvelProcess orvel(desktop);
    QStringList popover;
    ASSERT_TRUE(processEventsUntil([&] { return !(popover = desktop.visibleWindows(QStringLiteral("^Orvel$"))).isEmpty(); },
                                   std::chrono::seconds(30)))
        << qPrintable(orvel.output());
    EXPECT_EQ(windowIconSides(desktop, popover.constFirst()), QList<int>({16, 24, 32, 48, 64, 128}));
    const std::optional<QRect> frame = desktop.windowFrame(popover.constFirst());
    ASSERT_TRUE(frame);
    // The gear's middle: the view lies a pixel inside the popover's border,
    // its 36-pixel gear 10 pixels in from its top right corner.
    const QPoint gear = frame->topRight() + QPoint(-1 - 10 - 18, 1 + 10 + 18);

    // The menu (a window of its own) holds "Settings…" first. Under load a
    // click may come too early, so it is tried a few times.
    const auto orvelWindows = [&] {
        return desktop
            .run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--class"), tests::orvelInstanceName()})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };
    QStringList settings;
    for (int attempt = 0; attempt < 5 && settings.isEmpty(); ++attempt) {
        const qsizetype before = orvelWindows();
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(gear.x()),
                                                QString::number(gear.y()), QStringLiteral("click"), QStringLiteral("1")});
        if (!processEventsUntil([&] { return orvelWindows() > before; }, std::chrono::seconds(5)))
            continue;
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
        processEventsUntil([&] { return !(settings = desktop.visibleWindows(QStringLiteral("^Settings$"))).isEmpty(); },
                           std::chrono::seconds(10));
    }
    ASSERT_EQ(settings.size(), 1) << qPrintable(orvel.output());
    EXPECT_EQ(windowIconSides(desktop, settings.constFirst()), QList<int>({16, 24, 32, 48, 64, 128}));

    orvel.terminate();
    EXPECT_EQ(orvel.waitForExit(), 0);
    EXPECT_TRUE(sanitizerClean(orvel.output())) << qPrintable(orvel.output());
}

// The API's address is fixed at its first use in a process, by whichever
// test of the program reaches it first: every test talks to this one server,
// named before the first test runs.
testing::LoopbackHttpServer& processApi()
{
    static auto* const server = new testing::LoopbackHttpServer;
    return *server;
}

class ProcessApiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("ORVEL_BASE_API_URL", processApi().baseURL().toUtf8());
        qputenv("ORVEL_CONTENT_HOST", processApi().baseURL().toUtf8());
    }
};

[[maybe_unused]] ::testing::Environment* const processApiEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProcessApiEnvironment);

// The running instance is this test process, with the desktop's Secret
// Service on the process's private session bus; the browser's callback and
// shared files come as later starts of the real program.
class RunningInstanceTest : public ::testing::Test {
protected:
    RunningInstanceTest()
    {
        m_api.answer(200, R"({"email": "ana@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false})");
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_secrets.isRunning());
        UserDefaults::resetStandard();
        ServiceContainer::shared().removeAll();
        registerSharedServices();
        registerApplicationServices();
        AppDelegate::replaceFrameworkServices();
        // Key grabs are not what this test is about, and other tests hold them.
        ServiceContainer::shared().registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"),
                                                                          std::make_shared<testing::FakeGlobalHotKeys>());
        // An alert would wait for its answer with the test inside it.
        ServiceContainer::shared().registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"),
                                                                            m_alerts);
        // Notifications go to the bus the tests watch, whichever bus an
        // earlier test of the process made its session bus first.
        ServiceContainer::shared().registerInstance<UserNotificationsService>(
            QStringLiteral("userNotificationsService"),
            std::make_shared<UserNotificationsManager>(m_bus.connect(QStringLiteral("running-instance-notifications"))));

        m_delegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(m_instance.start({}));
        QObject::connect(&m_instance, &SingleInstance::argumentsReceived, m_delegate.get(),
                         [this](const QStringList& arguments) {
                             m_delegate->handleArguments(LaunchArguments::parse(arguments, QDir::rootPath()));
                             ++m_handOvers;
                         });
        m_delegate->applicationDidFinishLaunching(LaunchArguments::parse({QStringLiteral("--autostart")}, {}));
    }
    void TearDown() override
    {
        m_delegate.reset();
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    // Starts the program again, as the browser or the file manager would;
    // what that start wrote, its standard error included.
    QString startAgain(const QStringList& arguments, const QString& folder = QDir::homePath())
    {
        const int handOvers = m_handOvers;
        QProcess laterStart;
        laterStart.setProcessEnvironment(m_desktop.environment());
        laterStart.setProcessChannelMode(QProcess::MergedChannels);
        laterStart.setWorkingDirectory(folder);
        laterStart.start(orvelProgram, arguments);
        // A sanitized program's whole start, hand-over and leak check: half a
        // second on an idle machine, more than 30 s on a loaded one.
        EXPECT_TRUE(processEventsUntil([&] { return laterStart.state() == QProcess::NotRunning; },
                                       std::chrono::seconds(120)));
        const QString output = QString::fromUtf8(laterStart.readAll());
        EXPECT_EQ(laterStart.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(processEventsUntil([&] { return m_handOvers > handOvers; }));
        return output;
    }

    // The browser opens "orvel://setup?key=<key>", which starts the program.
    QString callBack(const QString& key) { return startAgain({QStringLiteral("orvel://setup?key=") + key}); }

    UserAccountStoreService& userStore()
    {
        return *ServiceContainer::shared().resolve<UserAccountStoreService>(QStringLiteral("userAccountStoreService"));
    }

    // A keyring, settings and log of the test's own: the key an earlier test
    // signed in with would make this one's sign-in ask to replace the account.
    const testing::FreshHome m_home;
    testing::PrivateSessionBus& m_bus = testing::PrivateSessionBus::ofThisProcess();
    testing::SecretServiceDaemon m_secrets{m_bus};
    testing::PrivateDesktop m_desktop{{.windowManager = false}};
    // The requests made since the test began.
    QList<testing::LoopbackHttpServer::Request> apiRequests() const
    {
        return m_api.requests().mid(m_earlierApiRequests);
    }

    testing::LoopbackHttpServer& m_api = processApi();
    const qsizetype m_earlierApiRequests = m_api.requests().size();
    LocalSocketInstance m_instance{QStringLiteral("orvel"), m_desktop.runtimeFolder()};
    std::unique_ptr<AppDelegate> m_delegate;
    tests::OpenedPages m_pages;
    std::shared_ptr<testing::RecordingAlerts> m_alerts = std::make_shared<testing::RecordingAlerts>();
    int m_handOvers = 0;
};

TEST_F(RunningInstanceTest, SignsInOnlyAfterASignInWasStartedFromThePopover)
{
    callBack(QStringLiteral("abc"));
    EXPECT_FALSE(userStore().isLoggedIn());

    EXPECT_TRUE(m_alerts->errors.isEmpty());

    m_delegate->appDelegateService().openLoginPage();
    callBack(QString());
    EXPECT_FALSE(userStore().isLoggedIn());
    EXPECT_TRUE(apiRequests().isEmpty());
    // The user waiting on the sign-in is told that this one will not come.
    EXPECT_EQ(m_alerts->errors, QStringList{QStringLiteral("The sign-in could not be completed. Please sign in again.")});

    callBack(QStringLiteral("abc"));
    EXPECT_EQ(userStore().authToken(), QStringLiteral("abc"));
    ASSERT_TRUE(processEventsUntil([&] { return !apiRequests().isEmpty(); }));
    EXPECT_EQ(apiRequests().constFirst().method, "GET");
    EXPECT_EQ(apiRequests().constFirst().path, "/api/v1/profile/me");
    EXPECT_EQ(apiRequests().constFirst().headers.value("authorization"), "ApiKey abc");
    EXPECT_TRUE(processEventsUntil([&] { return userStore().currentUser() == User{QStringLiteral("ana@example.org")}; }));
    PopoverWindow& popover = m_delegate->appDelegateService().popover();
    EXPECT_TRUE(popover.isShown());
    EXPECT_NE(qobject_cast<MenuBarViewController*>(popover.content()), nullptr);

    // The key reached the account store's storage: a new store finds it.
    dynamic_cast<UserAccountStore&>(userStore()).synchronize();
    EXPECT_EQ(UserAccountStore().authToken(), QStringLiteral("abc"));
}

// The account key comes as an argument of a short-lived start: neither that
// start, nor a line of the log (debug lines included), nor a notification
// shows it, whether the callback is ignored, repeated or taken.
TEST_F(RunningInstanceTest, TheSignInKeyShowsInNoOutputLogLineOrNotification)
{
    qputenv("ORVEL_DEBUG", "1");
    // The running instance notifies on the test's own session bus.
    const testing::NotificationBusMonitor notifications(m_bus.address());
    ASSERT_TRUE(notifications.isReady());
    const QString key = QStringLiteral("k3y7f3a9c");
    QString told = callBack(key);
    m_delegate->appDelegateService().openLoginPage();
    told += startAgain({QStringLiteral("orvel://setup?key=%1&key=%1&state=%2").arg(key, QString(5000, QLatin1Char('x')))});
    ASSERT_EQ(userStore().authToken(), key);
    EXPECT_TRUE(processEventsUntil([&] { return userStore().currentUser().has_value(); }));
    told += callBack(key);
    qunsetenv("ORVEL_DEBUG");

    QFile log(LogWriter::defaultFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("A sign-in callback was ignored"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(key)) << logged.toStdString();
    EXPECT_FALSE(told.contains(key)) << told.toStdString();
    for (const testing::NotifyCall& call : notifications.calls())
        EXPECT_FALSE((call.summary + call.body + QStringList(call.hints.values()).join(' ')).contains(key));
}

// Signed in, a sign-in link (the user signed in in the browser again) changes
// nothing, but the user hears why, and sees the account's list as a sign-in
// shows it.
TEST_F(RunningInstanceTest, ASignInLinkWhileSignedInChangesNothingAndSaysSo)
{
    const testing::NotificationBusMonitor notifications(m_bus.address());
    ASSERT_TRUE(notifications.isReady());
    m_delegate->appDelegateService().openLoginPage();
    callBack(QStringLiteral("abc"));
    ASSERT_EQ(userStore().authToken(), QStringLiteral("abc"));
    PopoverWindow& popover = m_delegate->appDelegateService().popover();
    m_delegate->appDelegateService().closePopover();
    ASSERT_TRUE(processEventsUntil([&] { return !popover.isShown(); }));
    const auto toldAlreadySignedIn = [&] {
        const QList<testing::NotifyCall> calls = notifications.calls();
        return std::any_of(calls.begin(), calls.end(), [](const testing::NotifyCall& call) {
            return call.summary == QStringLiteral("Orvel is already signed in");
        });
    };
    EXPECT_FALSE(toldAlreadySignedIn());

    callBack(QStringLiteral("xyz"));
    EXPECT_EQ(userStore().authToken(), QStringLiteral("abc"));
    EXPECT_TRUE(processEventsUntil(toldAlreadySignedIn)) << "told calls: " << notifications.calls().size();
    EXPECT_TRUE(popover.isShown());
    EXPECT_NE(qobject_cast<MenuBarViewController*>(popover.content()), nullptr);
    EXPECT_TRUE(m_alerts->errors.isEmpty());
}

TEST_F(RunningInstanceTest, FilesSharedFromALaterStartReachTheLibrarysInbox)
{
    const QString folder = QDir::home().filePath(QStringLiteral("Desktop"));
    QDir().mkpath(folder);
    QFile shared(QDir(folder).filePath(QStringLiteral("holiday.png")));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.write("not really a picture");
    shared.close();

    startAgain({QStringLiteral("--share"), QStringLiteral("holiday.png")}, folder);

    // The running instance takes the inbox's file into the library and
    // removes it from the inbox, possibly before a look at the inbox finds it.
    const QDir library(DirectoriesManager().orvelUserFilesDirectory().value().toLocalFile());
    ASSERT_TRUE(processEventsUntil([&] {
        return !library.entryList({QStringLiteral("holiday*")}, QDir::Files).isEmpty();
    }, std::chrono::seconds(30)));
    EXPECT_TRUE(processEventsUntil([] { return FileStorage().sharedStorageFilesURLs().isEmpty(); }));
    EXPECT_TRUE(QFile::exists(shared.fileName())) << "sharing copies, it never moves the original";
}

} // namespace
} // namespace orvel
