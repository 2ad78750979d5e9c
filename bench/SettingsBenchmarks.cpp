// How fast the settings window answers: the time from asking for the window,
// as the tray's menu does, to its first paint on the General tab (the goal is
// under 150 ms), and from selecting the Shortcuts tab to the first paint of
// its 39 rows (the goal is under 100 ms). Each over a run, reported as the
// median. Needs an X server, ideally one with a window manager as on a
// desktop; settings and files go to a folder of the run's own.
//
//   build/release/bench/orvel-bench-settings

#include "bench/Median.h"
#include "bench/WindowBenchmarks.h"

#include "app/core/CoreServices.h"
#include "app/core/system/AutoLogin.h"
#include "app/library/LibraryServices.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/testing/FakeGlobalHotKeys.h"
#include "app/testing/FakeShareStates.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"

#include "Platform/container/ServiceContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace orvel;
using bench::FirstPaint;
using bench::runUntil;

// The application's own services below the shell; what reaches the network,
// the tray or the desktop's shortcuts is recorded instead.
void registerServices()
{
    registerCoreServices();
    replaceSharedServices();
    registerLibraryServices();
    ServiceContainer& container = ServiceContainer::shared();
    container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<testing::RecordingLog>());
    container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"),
                                                       std::make_shared<testing::RecordingAlerts>());
    container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"),
                                                 std::make_shared<testing::RecordingAnalytics>());
    container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"),
                                                     std::make_shared<testing::FakeGlobalHotKeys>());
    container.registerInstance<ShareStatesService>(QStringLiteral("shareStatesService"),
                                                   std::make_shared<testing::FakeShareStates>());
    container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"),
                                                        std::make_shared<testing::FakeUserAccountStore>());
    container.registerInstance<ShareService>(QStringLiteral("shareService"),
                                             std::make_shared<testing::RecordingShareService>());
    container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"),
                                                         std::make_shared<testing::RecordingNotifications>());
    container.registerType<AutoLoginService, AutoLogin>(QStringLiteral("autoLoginService"));
}

bool inSettingsWindow(QWidget* widget)
{
    return qobject_cast<SettingsWindowController*>(widget->window()) != nullptr;
}

SettingsWindowController* openSettings()
{
    auto* window = new SettingsWindowController(settingsTabPages());
    window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
    return window;
}

void closeSettings(SettingsWindowController* window)
{
    const QPointer<SettingsWindowController> closing = window;
    window->close();
    window->deleteLater();
    runUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closing.isNull();
    });
}

void settingsOpen(benchmark::State& state)
{
    registerServices();
    FirstPaint firstPaint(inSettingsWindow);
    qApp->installEventFilter(&firstPaint);

    QList<double> milliseconds;
    for (auto _ : state) {
        firstPaint.reset();
        QElapsedTimer timer;
        timer.start();
        SettingsWindowController* window = openSettings();
        runUntil([&] { return firstPaint.painted(); });
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        milliseconds << elapsed;
        state.SetIterationTime(elapsed / 1000);
        // The next opening makes the window anew, as after closing it.
        closeSettings(window);
    }
    qApp->removeEventFilter(&firstPaint);
    state.counters["median_ms"] = bench::median(milliseconds);
    ServiceContainer::shared().removeAll();
}

void shortcutsTabSwitch(benchmark::State& state)
{
    registerServices();
    SettingsWindowController* window = openSettings();
    SettingsTabbedViewController* tabs = window->tabbedViewController();
    FirstPaint generalPaint(inSettingsWindow);
    // A paint of a row's combination field: the rows are on the screen.
    FirstPaint rowsPaint(
        [](QWidget* widget) { return inSettingsWindow(widget) && widget->inherits("orvel::SettingsShortcutButton"); });
    qApp->installEventFilter(&generalPaint);
    runUntil([&] { return generalPaint.painted(); });
    qApp->removeEventFilter(&generalPaint);
    qApp->installEventFilter(&rowsPaint);

    QList<double> milliseconds;
    for (auto _ : state) {
        rowsPaint.reset();
        QElapsedTimer timer;
        timer.start();
        tabs->select(SettingsTab::shortcuts);
        runUntil([&] { return rowsPaint.painted(); });
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const auto* shortcuts = qobject_cast<SettingsShortcutsViewController*>(tabs->childViewController());
        if (!shortcuts || shortcuts->labels().size() != 39)
            std::abort();
        milliseconds << elapsed;
        state.SetIterationTime(elapsed / 1000);

        generalPaint.reset();
        qApp->installEventFilter(&generalPaint);
        tabs->select(SettingsTab::general);
        runUntil([&] { return generalPaint.painted(); });
        qApp->removeEventFilter(&generalPaint);
    }
    qApp->removeEventFilter(&rowsPaint);
    state.counters["median_ms"] = bench::median(milliseconds);
    closeSettings(window);
    ServiceContainer::shared().removeAll();
}

BENCHMARK(settingsOpen)->Name("settings/open_to_first_paint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

BENCHMARK(shortcutsTabSwitch)->Name("settings/switch_to_shortcuts_39_rows")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    return orvel::bench::runWindowBenchmarks(argc, argv);
}
