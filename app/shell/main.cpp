#include "app/shell/AppDelegate.h"
#include "app/shell/ApplicationServices.h"
#include "app/shell/EndDeadline.h"
#include "app/shell/FirstQuitRequest.h"
#include "app/shell/HandOverFailure.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/OrvelApplication.h"
#include "app/shell/ProcessStartTime.h"
#include "app/shell/RenderedIcon.h"
#include "app/shell/QuitOnSignals.h"
#include "app/shell/SessionBusAhead.h"

#include "app/capture/LeftRecordingsRecovery.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/editor/model/DraggedImageFiles.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/files/TempFilesService.h"
#include "OrvelUI/images/PictureMemory.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/instance/InstanceChannel.h"
#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/LocalSocketInstance.h"
#include "Platform/memory/AllocatorSettings.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace orvel;

    // Before any thread, so that every allocation follows the settings.
    applyAllocatorSettings();
    // Pictures as large as the machine holds open, in the editor and in the library's list.
    PictureMemory::allowPicturesThatFit();

    // The marks before the services stand are written once the log stands.
    const qint64 mainEnteredAt = QDateTime::currentMSecsSinceEpoch();
    OrvelApplication app(argc, argv);
    const qint64 applicationMadeAt = QDateTime::currentMSecsSinceEpoch();
    connectSessionBusAhead();
    QApplication::setApplicationName(QStringLiteral("orvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvel"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvel"));

    const QStringList given = QApplication::arguments().mid(1);
    const LaunchArguments arguments = LaunchArguments::parse(given, QDir::currentPath());

    // One instance per user: a later start hands its arguments over and ends.
    // Its request is bounded as it was given, not only as it is handed over.
    LocalSocketInstance instance(QStringLiteral("orvel"), InstanceFolder::choose(), InstanceFolder::userFolder());
    const Result<SingleInstance::Role, SingleInstanceError> role =
        instance.start(arguments.forwardable(), InstanceChannel::argumentsSize(given));
    if (role && role.value() == SingleInstance::Role::secondary)
        return 0;
    if (!role)
        std::fprintf(stderr, "%s\n", qPrintable(role.error().description()));
    // Never a second instance beside the running one, which keeps its place.
    // A start from a menu, a file manager or the browser has nobody reading
    // what it writes: a notification says it too.
    if (!role && role.error().anotherInstanceRuns()) {
        HandOverFailure::tellNotTaken(role.error(), arguments);
        return 1;
    }
    // A start waits for the end of this whole process, not only of its
    // instance object: threads still finishing their work and the files
    // they hold go with the process.
    instance.keepLockUntilTheProcessEnds();
    const qint64 singleInstanceCheckedAt = QDateTime::currentMSecsSinceEpoch();

    registerSharedServices();
    registerApplicationServices();
    // The images a crashed run dragged out go, and the recordings it left
    // reach the library. Only the one instance sure to be alone may take
    // them: a start that could not tell may run beside another, whose
    // dragged image a receiver is still reading, or which still records.
    if (role && role.value() == SingleInstance::Role::primary) {
        DraggedImageFiles(*ServiceContainer::shared().resolve<TempFilesService>(QStringLiteral("tempFilesService")))
            .removeEarlierRunsFilesInBackground();
        LeftRecordingsRecovery::recoverInBackground();
    }
    if (LatencyMarks::enabled()) {
        if (const std::optional<qint64> processStartedAt = processStartTime())
            LatencyMarks::markAt(LatencyMarks::processStarted, *processStartedAt);
        LatencyMarks::markAt(LatencyMarks::mainEntered, mainEnteredAt);
        LatencyMarks::markAt(LatencyMarks::applicationMade, applicationMadeAt);
        LatencyMarks::markAt(LatencyMarks::singleInstanceChecked, singleInstanceCheckedAt);
        LatencyMarks::mark(LatencyMarks::servicesRegistered);
    }

    EndDeadline::prepare();
    int exitCode = 0;
    {
        const QuitOnSignals quitOnSignals;
        AppDelegate delegate;
        // From the first request to end on, a start waits for this one's end
        // and runs itself, also while the last work holds the request back.
        const FirstQuitRequest leaveAtQuit([&instance] { instance.leave(); });
        // The end is bounded from the first request on (a signal's own arrival counts first).
        const FirstQuitRequest endInTime([] { EndDeadline::requestArrived(); });
        QObject::connect(&instance, &SingleInstance::argumentsReceived, &delegate,
                         [&delegate](const QStringList& forwarded) {
                             delegate.handleArguments(LaunchArguments::parse(forwarded, QDir::rootPath()));
                         });
        // Every window's title bar and the task lists show Orvel's icon. Its
        // pictures are read on the event loop's first turn, ahead of anything
        // the launch opens there, rather than on the way to the tray icon,
        // which needs none of them.
        MainQueue::async([] { QApplication::setWindowIcon(applicationIcon()); });
        delegate.applicationDidFinishLaunching(arguments);
        exitCode = QApplication::exec();
        // Also when the loop ended without a request to quit.
        instance.leave();
        delegate.applicationWillTerminate();
    }
    // The services go while the application object still stands.
    ServiceContainer::shared().removeAll();
    return exitCode;
}
