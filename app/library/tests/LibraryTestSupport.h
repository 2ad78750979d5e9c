#pragma once

#include "app/core/AppDirectoriesManager.h"
#include "app/core/settings/Settings.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/sharing/PasteboardHelper.h"
#include "app/testing/FakeShareStates.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"

#include "OrvelShared/foundation/files/FileStorage.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/NearColours.h"
#include "Platform/testing/UserDefaultsSnapshot.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>


namespace orvel::testing {

// The services the library uses, registered in the container: real folders,
// settings, naming, clipboard and exchange folder in the test's own home;
// recording stand-ins for logging, alerts, accounts, uploads and notifications.
struct LibraryServices {
    // Made first: the settings as the test found them. The store found is
    // kept and put back, not replaced: tests build on what was set before.
    UserDefaultsSnapshot defaultsAtStart;
    // Then an empty home, as a process of its own would find: the library,
    // the internal folder, the exchange folder and the Trash that earlier
    // tests of the same process filled are not this test's.
    FreshHome home;

    LibraryServices()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerInstance<SettingsService>(QStringLiteral("settingsService"), settings);
        container.registerType<DirectoriesService, AppDirectoriesManager>(QStringLiteral("directoriesService"));
        container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
            QStringLiteral("screenCaptureHelperService"));
        container.registerInstance<ShareStatesService>(QStringLiteral("shareStatesService"), shareStates);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), account);
        container.registerInstance<ShareService>(QStringLiteral("shareService"), shareService);
        container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), notifications);
        container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
        container.registerType<FileStorageService, FileStorage>(QStringLiteral("fileStorageService"));
        container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
    }
    ~LibraryServices()
    {
        ServiceContainer::shared().removeAll();
        defaultsAtStart.restore();
        // The next test of the same process starts with the default library.
        settings->orvelUserFilesDirectory().set(std::nullopt);
        settings->trashMenuBarItems().set(true);
        UserDefaults::resetStandard();
    }

    // The default library folder of the test's home.
    static QString libraryFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Orvel");
    }
    static QString internalFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
    }

    std::shared_ptr<ScreenCaptureStoreService> store() const
    {
        return ServiceContainer::shared().resolve<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"));
    }

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::shared_ptr<FakeShareStates> shareStates = std::make_shared<FakeShareStates>();
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<FakeUserAccountStore> account = std::make_shared<FakeUserAccountStore>();
    std::shared_ptr<RecordingShareService> shareService = std::make_shared<RecordingShareService>();
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
};

inline QString fileIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The visible entries of the folder, by name.
inline QStringList entryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry of the folder, hidden ones too, by name.
inline QStringList allEntryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

inline QImage filledImage(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Runs the ffmpeg command with the arguments; the test fails when it does.
inline void runFFmpeg(QStringList arguments)
{
    arguments.prepend(QStringLiteral("-loglevel"));
    arguments.insert(1, QStringLiteral("error"));
    arguments.prepend(QStringLiteral("-y"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();
}

// A movie of one colour per second, in the order given, 64 by 48 pixels.
inline void makeColoursMovie(const QString& path, const QStringList& colors)
{
    QStringList arguments;
    QString graph;
    for (int index = 0; index < colors.size(); ++index) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=c=%1:s=64x48:r=10:d=1").arg(colors[index]);
        graph += QStringLiteral("[%1:v]").arg(index);
    }
    // A GIF gets a palette of its own colours, a movie the usual pixel format.
    graph += QStringLiteral("concat=n=%1:v=1").arg(colors.size())
        + (path.endsWith(QStringLiteral(".gif")) ? QStringLiteral(",split[a][b];[a]palettegen[p];[b][p]paletteuse[out]")
                                                  : QStringLiteral(",format=yuv420p[out]"));
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[out]") << path;
    runFFmpeg(arguments);
}

// How far video coding shifts a colour in any channel.
inline constexpr int videoCodingTolerance = 40;

// How long the thumbnails of saved captures may take. They are made on a
// queue at the lowest nice level, which the kernel weighs 15 against 1024 for
// each busy thread of normal priority on its processor: beside one it gets a
// 70th of the processor, beside two a 138th, so a tenth of a second of its
// work takes 7 or 14 seconds. That share never falls to nothing, so a bound
// holds for a bounded load; this one covers a loaded two-processor machine
// running the tests.
inline constexpr std::chrono::seconds backgroundWorkLimit(60);

} // namespace orvel::testing
