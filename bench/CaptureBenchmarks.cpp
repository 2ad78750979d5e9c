// How fast a library of captures can be hashed and turned into models: 10,000
// files of mixed kinds and sizes in a temporary folder, reported as files per
// second.

#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "OrvelShared/foundation/captures/ScreenCaptureHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Both benchmarks walk one shared set of files, which the first call to corpus() writes to disk
// and later calls reuse. Each fetches it before its timed loop, so making the files is not
// measured. One iteration covers the whole set, so the reported milliseconds are for all files,
// and the item count turns them into a rate per file.
constexpr int fileCount = 10000;

// The capture files, made once for all benchmarks.
class CaptureCorpus {
public:
    CaptureCorpus()
    {
        if (!m_folder.isValid())
            std::abort();
        const std::array<qsizetype, 4> sizes{100, 2000, 20000, 60000};
        const std::array<const char*, 6> extensions{"png", "jpeg", "mp4", "mov", "gif", "txt"};
        m_files.reserve(fileCount);
        // Sizes repeat every 4 files and extensions every 6, so the pairs repeat every 12: index 0
        // is a 100-byte png and index 6 a 20,000-byte one, but no png has 2,000 or 60,000 bytes.
        for (int index = 0; index < fileCount; ++index) {
            const QString path = QStringLiteral("%1/Capture %2.%3")
                                     .arg(m_folder.path())
                                     .arg(index)
                                     .arg(QLatin1String(extensions[size_t(index) % extensions.size()]));
            // The file closes at the end of each turn, which flushes its bytes before a benchmark
            // reads them.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            const qsizetype size = sizes[size_t(index) % sizes.size()];
            file.write(QByteArray(size, char('a' + index % 26)));
            m_bytes += size;
            m_files.push_back(QUrl::fromLocalFile(path));
        }
    }

    const std::vector<QUrl>& files() const { return m_files; }
    qint64 bytes() const { return m_bytes; }

private:
    QTemporaryDir m_folder;
    std::vector<QUrl> m_files;
    // The set adds up to 2,500 × 82,100 = 205,250,000 bytes; multiplied by the iterations, that
    // passes 32 bits at the eleventh.
    qint64 m_bytes = 0;
};

const CaptureCorpus& corpus()
{
    static const CaptureCorpus captures;
    return captures;
}

void hashCaptureFiles(benchmark::State& state)
{
    const CaptureCorpus& captures = corpus();
    for (auto _ : state) {
        for (const QUrl& file : captures.files())
            benchmark::DoNotOptimize(orvel::HashGenerator::hashValue(file));
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
    state.SetBytesProcessed(state.iterations() * captures.bytes());
}
BENCHMARK(hashCaptureFiles)->Unit(benchmark::kMillisecond);

void createCaptureModels(benchmark::State& state)
{
    const CaptureCorpus& captures = corpus();
    for (auto _ : state) {
        for (const QUrl& file : captures.files()) {
            const std::shared_ptr<orvel::ScreenCapture> capture = orvel::ScreenCaptureHelper::makeScreenCapture(file);
            benchmark::DoNotOptimize(capture->typeName());
            benchmark::DoNotOptimize(capture->fileExtension());
        }
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(createCaptureModels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
