// Two figures of sharing through the share manager, against a loopback cloud
// server on a thread of its own:
//  - from the share manager being asked to share a PNG screenshot (1920 x
//    1080, about 1.5 MB) to its link on the clipboard, read by another X
//    client (bench/clipboard-watch.c, started once) as a clipboard manager
//    reads it, with the server answering every
//    request after 500 ms. The first share, which sets up the upload queue
//    and takes the clipboard, is shown apart from the median and worst of
//    the others. Goal: under 50 ms.
//  - the main thread's processor time over the wall time while 20 PNG
//    captures of a few MB each are shared at once, from the first share to
//    the last "uploaded", in each of five runs. Goal: under 10 % in every
//    run.
// Needs an X server for the clipboard. bench/sharing-main-thread.sh runs it
// under perf, which samples only while the parallel uploads run: with
// ORVEL_BENCH_PERF_CONTROL set to "control-fifo:ack-fifo", the driver
// enables perf's events as each run starts and disables them as it ends.
//
//   orvel-bench-sharing [shares (11)] [megabytes per parallel upload (4)] [parallel runs (5)]
#include "bench/LoopbackCloud.h"
#include "bench/Median.h"

#include "app/library/AppScreenCaptureHelper.h"
#include "app/sharing/PasteboardHelper.h"
#include "app/sharing/ShareManager.h"
#include "app/sharing/ShareStatesManager.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingNotifications.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/container/ServiceContainer.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvel;
using orvel::bench::median;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int parallelUploads = 20;
constexpr std::chrono::milliseconds serverDelay(500);

// The status item's percentage is not what is measured here.
class HiddenProgressDisplay final : public ProgressDisplay {
public:
    void showProgress(const std::optional<QString>&) override {}
};

// Counts the captures that reached "uploaded" or "error", on the main thread
// whichever thread the states change on.
class UploadEnds final : public ShareStatesDelegate {
public:
    void stateDidChange(const std::shared_ptr<ScreenCapture>&, ShareState state) override
    {
        if (state != ShareState::uploaded && state != ShareState::error)
            return;
        QMetaObject::invokeMethod(qApp, [this, state] { (state == ShareState::uploaded ? m_uploaded : m_failed) += 1; });
    }
    void progressDidChange(const std::shared_ptr<ScreenCapture>&, qint64, double) override {}

    // Runs the main loop until this many uploads more have ended; false when
    // one of them failed.
    bool waitFor(int uploads)
    {
        const int ended = m_uploaded + m_failed + uploads;
        const int failed = m_failed;
        while (m_uploaded + m_failed < ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return m_failed == failed;
    }

private:
    int m_uploaded = 0;
    int m_failed = 0;
};

// A PNG of the size whose first noisyRows rows are noise, which PNG can't
// shrink, and the rest grey; its link as the share manager makes it.
QString writePng(const QString& path, const QSize& size, int noisyRows, const QString& contentHost)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::gray);
    for (int row = 0; row < std::min(noisyRows, size.height()); ++row) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(row));
        QRandomGenerator::global()->fillRange(line, size.width() * 3 / 4);
    }
    if (!image.save(path, "PNG"))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return contentHost + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

// The clipboard as another X client sees it: a watcher started once reads
// the text each time a program takes the clipboard.
class ClipboardWatch {
public:
    ~ClipboardWatch()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool start()
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-clipboard-watch"), {});
        return m_process.waitForStarted() && m_process.waitForReadyRead(5000) && m_process.readLine() == "ready\n";
    }

    // Runs the main loop, which hands the clipboard over, until the watcher
    // has read the text; when it arrived there.
    std::optional<Clock::time_point> waitFor(const QString& text, Clock::duration timeout)
    {
        const Clock::time_point deadline = Clock::now() + timeout;
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
                const qsizetype space = line.indexOf(QLatin1Char(' '));
                if (line.mid(space + 1) == text)
                    return Clock::time_point(std::chrono::nanoseconds(line.left(space).toLongLong()));
            }
            const Clock::duration left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return std::nullopt;
            QEventLoop loop;
            QObject::connect(&m_process, &QProcess::readyRead, &loop, &QEventLoop::quit);
            QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(left), &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

private:
    QProcess m_process;
};

std::chrono::nanoseconds mainThreadProcessorTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// How often the main thread has gone to sleep for want of work: each time is
// a wake-up when work comes, whatever the machine's load does to the time.
long mainThreadSleeps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The load average over the last 1, 5 and 15 minutes.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// perf record's control, when a script runs the driver under it with its
// events disabled: each command waits for perf's acknowledgement, so the
// samples cover the measured time only. Does nothing without the control.
class PerfControl {
public:
    PerfControl()
    {
        const QStringList fifos = qEnvironmentVariable("ORVEL_BENCH_PERF_CONTROL").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (fifos.size() != 2)
            return;
        m_control.setFileName(fifos[0]);
        m_ack.setFileName(fifos[1]);
        if (!m_control.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !m_ack.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "perf's control fifos could not be opened\n");
            std::exit(1);
        }
    }

    void enable() { command("enable\n"); }
    void disable() { command("disable\n"); }

private:
    void command(const char* text)
    {
        if (!m_control.isOpen())
            return;
        m_control.write(text);
        // perf ends each acknowledgement with a zero byte, which the next
        // line then starts with.
        if (!m_ack.readLine().contains("ack")) {
            std::fprintf(stderr, "perf did not acknowledge %s", text);
            std::exit(1);
        }
    }

    QFile m_control;
    QFile m_ack;
};

class SharingBench {
public:
    SharingBench(const QString& contentHost, const QString& folder, ClipboardWatch& clipboard)
        : m_contentHost(contentHost)
        , m_folder(folder)
        , m_clipboard(clipboard)
    {
        m_states->setDelegate(m_ends);
        m_manager->setShareStatesService(m_states);
    }

    // Each run's time from the share to the link on the clipboard, or an
    // empty list when a run failed.
    QList<double> shareClicks(int runs)
    {
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            const QString path = m_folder + QStringLiteral("/click %1.png").arg(run);
            const QString link = writePng(path, QSize(1920, 1080), 270, m_contentHost);
            QGuiApplication::clipboard()->setText(QStringLiteral("before the share"));
            const auto screenshot = std::make_shared<Screenshot>(QUrl::fromLocalFile(path));

            const Clock::time_point click = Clock::now();
            m_states->setPreparingState(screenshot);
            m_manager->share(screenshot);
            const std::optional<Clock::time_point> pasted = m_clipboard.waitFor(link, std::chrono::seconds(10));
            if (!pasted)
                return {};
            times.append(milliseconds(*pasted - click));
            if (!m_ends->waitFor(1))
                return {};
        }
        return times;
    }

    // The main thread's share of the wall time while the uploads of one run
    // go, or a negative number when one failed; the wall time and the main
    // thread's wake-ups meanwhile.
    double mainThreadBusyShare(int run, qint64 megabytes, PerfControl& perf, double& wallMilliseconds, long& wakeUps)
    {
        QList<std::shared_ptr<ScreenCapture>> captures;
        const QSize size(1000, int(megabytes * 1'000'000 / 3000));
        for (int index = 0; index < parallelUploads; ++index) {
            const QString path = m_folder + QStringLiteral("/parallel %1-%2.png").arg(run).arg(index);
            if (writePng(path, size, size.height(), m_contentHost).isEmpty())
                return -1;
            captures.append(std::make_shared<Screenshot>(QUrl::fromLocalFile(path)));
        }

        perf.enable();
        const Clock::time_point start = Clock::now();
        const std::chrono::nanoseconds startProcessorTime = mainThreadProcessorTime();
        const long startSleeps = mainThreadSleeps();
        for (const auto& capture : captures) {
            m_states->setPreparingState(capture);
            m_manager->share(capture);
        }
        const bool uploaded = m_ends->waitFor(parallelUploads);
        const Clock::duration wall = Clock::now() - start;
        const std::chrono::nanoseconds busy = mainThreadProcessorTime() - startProcessorTime;
        wakeUps = mainThreadSleeps() - startSleeps;
        perf.disable();
        wallMilliseconds = milliseconds(wall);
        return uploaded ? double(busy.count()) / double(std::chrono::nanoseconds(wall).count()) : -1;
    }

private:
    QString m_contentHost;
    QString m_folder;
    ClipboardWatch& m_clipboard;
    std::shared_ptr<UploadEnds> m_ends = std::make_shared<UploadEnds>();
    std::shared_ptr<ShareStatesManager> m_states = std::make_shared<ShareStatesManager>(std::nullopt);
    std::shared_ptr<ShareManager> m_manager = std::make_shared<ShareManager>();
};

// Runs the work on a share manager whose services use a loopback server
// answering after the delay. The services, with their network threads, end
// before the server and while the application still runs.
void withLoopbackCloud(std::chrono::milliseconds answerDelay, const QString& folder, ClipboardWatch& clipboard,
                       const std::shared_ptr<testing::RecordingAlerts>& alerts,
                       const std::function<void(SharingBench&)>& work)
{
    bench::LoopbackCloudThread server(answerDelay);
    bench::registerLoopbackCloudServices(server.baseURL(), folder + QStringLiteral("/bench.log"));
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
    container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(QStringLiteral("screenCaptureHelperService"));
    container.registerType<ProgressDisplay, HiddenProgressDisplay>(QStringLiteral("progressDisplay"));
    container.registerType<UserNotificationsService, testing::RecordingNotifications>(QStringLiteral("userNotificationsService"));
    container.registerType<AnalyticsService, testing::RecordingAnalytics>(QStringLiteral("analyticsService"));
    container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
    {
        SharingBench bench(server.baseURL(), folder, clipboard);
        work(bench);
    }
    container.removeAll();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int runs = arguments.value(1, QStringLiteral("11")).toInt();
    const qint64 megabytes = arguments.value(2, QStringLiteral("4")).toLongLong();
    const int parallelRuns = arguments.value(3, QStringLiteral("5")).toInt();
    if (runs < 2 || megabytes <= 0 || parallelRuns < 1) {
        std::fprintf(stderr, "usage: orvel-bench-sharing [shares (at least 2)] [megabytes per parallel upload] [parallel runs]\n");
        return 2;
    }
    // The main thread's id is the process's: perf's report is narrowed to it.
    std::printf("process %d; load average %s\n", int(getpid()), qPrintable(loadAverage()));
    PerfControl perf;
    ClipboardWatch clipboard;
    if (!clipboard.start()) {
        std::fprintf(stderr, "orvel-clipboard-watch could not start: an X server with XFIXES is needed\n");
        return 1;
    }

    QTemporaryDir folder;
    const auto alerts = std::make_shared<testing::RecordingAlerts>();
    QList<double> clickTimes;
    withLoopbackCloud(serverDelay, folder.path(), clipboard, alerts, [runs, &clickTimes](SharingBench& bench) { clickTimes = bench.shareClicks(runs); });
    if (clickTimes.isEmpty()) {
        std::fprintf(stderr, "a share failed: %s\n", qPrintable(alerts->errors.join(QLatin1Char('\n'))));
        return 1;
    }
    const double firstTime = clickTimes.takeFirst();
    std::printf("share click to link on the clipboard, server answering after %lld ms: first %.1f ms; next %d: median %.1f ms, "
                "worst %.1f ms (goal < 50 ms)\n",
                qlonglong(serverDelay.count()), firstTime, runs - 1, median(clickTimes), *std::max_element(clickTimes.begin(), clickTimes.end()));
    std::fflush(stdout);

    QList<double> shares;
    int overGoal = 0;
    withLoopbackCloud(std::chrono::milliseconds(0), folder.path(), clipboard, alerts, [&](SharingBench& bench) {
        for (int run = 1; run <= parallelRuns; ++run) {
            double wallMilliseconds = 0;
            long wakeUps = 0;
            const double busy = bench.mainThreadBusyShare(run, megabytes, perf, wallMilliseconds, wakeUps);
            if (busy < 0)
                return;
            shares.append(busy * 100);
            overGoal += busy >= 0.1 ? 1 : 0;
            std::printf("run %d: main thread busy during %d parallel uploads of %lld MB: %.1f %% of %.0f ms, %ld wake-ups; load %s\n",
                        run, parallelUploads, megabytes, busy * 100, wallMilliseconds, wakeUps, qPrintable(loadAverage()));
            std::fflush(stdout);
        }
    });
    if (shares.size() != parallelRuns) {
        std::fprintf(stderr, "an upload failed: %s\n", qPrintable(alerts->errors.join(QLatin1Char('\n'))));
        return 1;
    }
    std::printf("main thread busy: median %.1f %%, %.1f to %.1f %%; under 10 %% in %d of %d runs (goal: every run)\n",
                median(shares), *std::min_element(shares.begin(), shares.end()), *std::max_element(shares.begin(), shares.end()),
                parallelRuns - overGoal, parallelRuns);
    return 0;
}
