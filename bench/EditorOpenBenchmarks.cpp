// How fast an image editor opens: the time from asking the editor service to
// open a fresh 1920x1080 capture on the screen to the editor window's first
// paint, over a run of opens with the editor closed in between, reported as
// the median (the goal is under 300 ms). Needs an X server, ideally one with
// a window manager as on a desktop; settings and files go to a folder of the
// run's own.
//
//   build/release/bench/orvel-bench-editor-open

#include "bench/DesktopPicture.h"
#include "bench/Median.h"
#include "bench/WindowBenchmarks.h"

#include "app/editor/ImageEditorManager.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/core/AppDirectoriesManager.h"
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/settings/Settings.h"
#include "app/core/system/DockManager.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"

#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "Platform/container/ServiceContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace orvel;
using bench::FirstPaint;
using bench::runUntil;

const QSize captureSize(1920, 1080);

// The services an editor reaches while it opens and closes; alerts are
// recorded, so that an error ends the run instead of waiting for a click.
void registerServices(const std::shared_ptr<testing::RecordingAlerts>& alerts)
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<testing::RecordingLog>());
    container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
    container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"),
                                                 std::make_shared<testing::RecordingAnalytics>());
    container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                      std::make_shared<testing::FixedTextRecognizer>());
    container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"),
                                                         std::make_shared<testing::RecordingNotifications>());
    container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
    container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
    container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
    container.registerType<DirectoriesService, AppDirectoriesManager>(QStringLiteral("directoriesService"));
    container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
        QStringLiteral("screenCaptureHelperService"));
    container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
    container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
}

// Whether the widget is an editor window or anything in it.
bool inEditorWindow(QWidget* widget)
{
    return qobject_cast<ImageEditorWindow*>(widget->window()) != nullptr;
}

void editorOpen(benchmark::State& state)
{
    const auto alerts = std::make_shared<testing::RecordingAlerts>();
    registerServices(alerts);
    ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"))->redactEmailsEnabled().set(
        false);
    ImageEditorManager manager;
    const QImage image = bench::desktopPicture(captureSize);
    FirstPaint firstPaint(inEditorWindow);
    qApp->installEventFilter(&firstPaint);

    QList<double> milliseconds;
    for (auto _ : state) {
        firstPaint.reset();
        QElapsedTimer timer;
        timer.start();
        manager.openImageEditor(image, std::nullopt, QGuiApplication::primaryScreen(),
                                ImageEditorMode::captureScreenshot, {});
        runUntil([&] { return firstPaint.painted() || !alerts->errors.isEmpty(); });
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (!alerts->errors.isEmpty() || manager.windowControllers().size() != 1)
            std::abort();
        milliseconds << elapsed;
        state.SetIterationTime(elapsed / 1000);

        // Closed as Escape closes it; the next open starts from no editor.
        const QPointer<ImageEditorWindowController> editor = manager.windowControllers().front();
        editor->editorViewController()->viewModel()->closeWithoutGenerating();
        runUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return editor.isNull();
        });
    }
    qApp->removeEventFilter(&firstPaint);
    state.counters["median_ms"] = bench::median(milliseconds);
    ServiceContainer::shared().removeAll();
}

BENCHMARK(editorOpen)->Name("editorOpen/capture_1920x1080")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    return orvel::bench::runWindowBenchmarks(argc, argv);
}
