// How fast the capture store lists a library of 1,000, 10,000 and 50,000
// files and publishes it on the main thread, and what that costs in memory,
// against the `find` command listing the same folder in the same run (the
// benchmark fails when `find` is missing); and how soon a file that another
// program puts into the watched library shows in the published picture.

#include "app/library/ScreenCaptureStore.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <malloc.h>
#include <sys/resource.h>

namespace {

using namespace orvel;

class QuietLog final : public LogService {
public:
    void error(const ErrorValue&, const QVariantMap&, bool, bool) override {}
    void error(const QString&) override {}
    void info(const QString&, bool, const QVariantMap&) override {}
    void debug(const QString&, bool) override {}
};

// The library and internal folders inside the benchmark's own folder.
class BenchDirectories final : public DirectoriesService {
public:
    BenchDirectories(QString root, QString library) : m_root(std::move(root)), m_library(std::move(library)) {}
    FolderResult orvelUserFilesDirectory() const override { return folder(m_library); }
    FolderResult orvelInternalDirectory() const override { return folder(QStringLiteral("internal")); }
    FolderResult orvelUserFilesDefaultDirectory() const override { return orvelUserFilesDirectory(); }
    FolderResult picturesDirectory() const override { return folder(QString()); }

private:
    FolderResult folder(const QString& name) const { return FolderResult::success(QUrl::fromLocalFile(m_root + QLatin1Char('/') + name)); }
    QString m_root;
    QString m_library;
};

// The benchmark's own folder, holding a library for each size.
QTemporaryDir& workFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder;
}

// A library of the count of captures of mixed kinds and a few hidden files,
// made once, which the store's services then name as the library.
class Library {
public:
    explicit Library(int count)
        : m_name(QStringLiteral("Library %1").arg(count))
    {
        if (!QDir().mkpath(folder()))
            std::abort();
        const std::array<const char*, 4> extensions{"png", "jpeg", "mp4", "gif"};
        for (int index = 0; index < count; ++index)
            write(QStringLiteral("Screen Shot %1.%2").arg(index).arg(QLatin1String(extensions[size_t(index) % extensions.size()])));
        for (int index = 0; index < 10; ++index)
            write(QStringLiteral(".staging %1").arg(index));
    }

    QString folder() const { return workFolder().path() + QLatin1Char('/') + m_name; }

    void makeCurrent() const
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<QuietLog>());
        container.registerInstance<DirectoriesService>(QStringLiteral("directoriesService"),
                                                       std::make_shared<BenchDirectories>(workFolder().path(), m_name));
    }

private:
    void write(const QString& name) const
    {
        QFile file(folder() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(QByteArray(64, 'x'));
    }

    QString m_name;
};

const Library& library(int count)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    std::unique_ptr<Library>& made = libraries[count];
    if (!made)
        made = std::make_unique<Library>(count);
    made->makeCurrent();
    return *made;
}

// The heap memory the process holds, in KiB: what a live store with its
// picture adds to it is its cost.
double heapInUseKiB()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

double peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// Lists the library with the `find` command; the seconds it took.
double findListing(const QString& folder, int fileCount)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {folder, QStringLiteral("-mindepth"), QStringLiteral("1"), QStringLiteral("-maxdepth"),
                                        QStringLiteral("1"), QStringLiteral("!"), QStringLiteral("-name"), QStringLiteral(".*")});
    if (!find.waitForFinished() || find.exitStatus() != QProcess::NormalExit || find.exitCode() != 0) {
        std::fprintf(stderr, "FAILED: the peer, the find command, did not run: %s\n", qPrintable(find.errorString()));
        std::exit(1);
    }
    if (find.readAllStandardOutput().count('\n') != fileCount)
        std::abort();
    return double(timer.nsecsElapsed()) / 1e9;
}

// From the store's creation to the published picture of the whole library on
// the main thread, against the find command.
void scanAndPublishLibrary(benchmark::State& state)
{
    const int fileCount = int(state.range(0));
    const QString folder = library(fileCount).folder();
    double storeSeconds = 0;
    double findSeconds = 0;
    double heldKiB = 0;
    for (auto _ : state) {
        const double before = heapInUseKiB();
        QElapsedTimer timer;
        timer.start();
        auto store = std::make_shared<ScreenCaptureStore>();
        bool published = false;
        const Cancellable subscription = store->screenCaptureURLsGroupPublisher().sink(
            [&](const ScreenCaptureURLsGroup& group) { published = group.urls.size() == fileCount; });
        if (!testing::processEventsUntil([&] { return published; }, std::chrono::seconds(60)))
            std::abort();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        storeSeconds += seconds;
        heldKiB += heapInUseKiB() - before;
        findSeconds += findListing(folder, fileCount);
    }
    const double iterations = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * fileCount);
    state.counters["find_ms"] = findSeconds / iterations * 1000;
    state.counters["store_to_find"] = storeSeconds / findSeconds;
    state.counters["store_heap_KiB"] = heldKiB / iterations;
    state.counters["peak_RSS_KiB"] = peakResidentKiB();
}
BENCHMARK(scanAndPublishLibrary)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// From a file renamed into the watched library by another program to the
// picture that holds it, with 10,000 files listed.
void liveAddition(benchmark::State& state)
{
    constexpr int fileCount = 10000;
    const QString folder = library(fileCount).folder();
    auto store = std::make_shared<ScreenCaptureStore>();
    QSet<QUrl> latest;
    const Cancellable subscription =
        store->screenCaptureURLsGroupPublisher().sink([&](const ScreenCaptureURLsGroup& group) { latest = group.urls; });
    if (!testing::processEventsUntil([&] { return latest.size() == fileCount; }, std::chrono::seconds(60)))
        std::abort();
    const QString staged = folder + QStringLiteral("/.arriving");
    int index = 0;
    for (auto _ : state) {
        const QString arrived = folder + QStringLiteral("/Arrived %1.png").arg(index++);
        QFile(staged).open(QIODevice::WriteOnly);
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("mv"), {staged, arrived});
        if (!testing::processEventsUntil([&] { return latest.contains(QUrl::fromLocalFile(arrived)); }))
            std::abort();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(arrived);
    }
}
BENCHMARK(liveAddition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ServiceContainer::shared().removeAll();
    return 0;
}
