// The upload of one large file to a loopback server by Orvel's upload task
// (start, one PUT of the file, complete) beside `curl -T` sending the same
// file to the same server, in turns. The server runs on a thread of its own,
// counts each body without keeping it and times it from the arrival of the
// request's head to the end of its body, so both clients are timed alike.
// Prints each PUT's throughput, the medians, Orvel's ratio to curl and the
// most resident memory Orvel's upload took above the idle process.
// Goal: at least 0.8 x curl's throughput, at most 50 MB above idle.
//
//   orvel-bench-upload [megabytes (1024)] [runs (3)]
#include "bench/LoopbackCloud.h"
#include "bench/Median.h"

#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadSingleFileTask.h"

#include "Platform/container/ServiceContainer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace orvel;
using orvel::bench::median;
using orvel::testing::LoopbackHttpServer;

namespace {

// Reads a line such as "VmHWM:  1234 kB" of this process's status, in bytes.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Makes the peak resident size start again from the current one.
void resetPeakResidentSize()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

bool writeFileOfSize(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype index = 0; index < block.size(); ++index)
        block[index] = char(index * 131 + index / 7);
    for (qint64 written = 0; written < megabytes; ++written) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

double megabytesPerSecond(const LoopbackHttpServer::Request& put)
{
    return put.bodySize / 1e6 / std::chrono::duration<double>(put.transferTime).count();
}

class UploadWaiter final : public UploadTaskDelegate {
public:
    void uploadTaskDidStart(UploadTask&) override {}
    void uploadTaskDidUpdateProgress(UploadTask&, double) override {}
    void uploadTaskDidFinish(UploadTask&, qint64, qint64) override { end(QString()); }
    void uploadTaskDidFail(UploadTask&, qint64, const CloudError& error, qint64) override { end(localizedDescription(error)); }
    void uploadTaskDidCancel(UploadTask&) override { end(QStringLiteral("cancelled")); }

    // Runs the main loop until the upload ends; its error, or empty.
    QString wait()
    {
        while (!m_ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return m_error;
    }

private:
    void end(const QString& error)
    {
        QMetaObject::invokeMethod(qApp, [this, error] {
            m_error = error;
            m_ended = true;
        });
    }

    bool m_ended = false;
    QString m_error;
};

QString uploadWithOrvel(UploadQueue& queue, const QString& path, const QString& contentHost)
{
    UploadTaskComponents components;
    components.localURL = QUrl::fromLocalFile(path);
    components.uploadURL = QUrl(contentHost + QStringLiteral("/bench.bin"));
    components.contentType = QStringLiteral("application/octet-stream");
    components.fileSize = QFileInfo(path).size();
    const auto task = std::make_shared<UploadSingleFileTask>(components);
    const auto waiter = std::make_shared<UploadWaiter>();
    task->setDelegate(waiter);
    queue.addUploadTask(task);
    return waiter->wait();
}

bool uploadWithCurl(const QString& path, const QString& baseURL)
{
    // Without "Expect:" curl waits a second for a "100 Continue" that the
    // server never sends before it starts the body.
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-H"),
                                        QStringLiteral("Expect:"), QStringLiteral("-T"), path, baseURL + QStringLiteral("/put/curl")});
    return curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qint64 megabytes = arguments.value(1, QStringLiteral("1024")).toLongLong();
    const int runs = arguments.value(2, QStringLiteral("3")).toInt();
    if (megabytes <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: orvel-bench-upload [megabytes] [runs]\n");
        return 2;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("upload.bin"));
    if (!writeFileOfSize(path, megabytes)) {
        std::fprintf(stderr, "could not write %lld MB to %s\n", megabytes, qPrintable(path));
        return 1;
    }

    bench::LoopbackCloudThread server;
    const QString baseURL = server.baseURL();
    bench::registerLoopbackCloudServices(baseURL, folder.filePath(QStringLiteral("bench.log")));
    UploadQueue queue;

    QList<double> curlRates;
    QList<double> orvelRates;
    qint64 mostAboveIdle = 0;
    for (int run = 1; run <= runs; ++run) {
        if (!uploadWithCurl(path, baseURL)) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curlRates.append(megabytesPerSecond(server.lastPut()));

        const qint64 idle = statusBytes("VmRSS:");
        resetPeakResidentSize();
        if (const QString error = uploadWithOrvel(queue, path, baseURL); !error.isEmpty()) {
            std::fprintf(stderr, "Orvel's upload failed: %s\n", qPrintable(error));
            return 1;
        }
        mostAboveIdle = std::max(mostAboveIdle, statusBytes("VmHWM:") - idle);
        orvelRates.append(megabytesPerSecond(server.lastPut()));
        std::printf("run %d: curl %7.1f MB/s  Orvel %7.1f MB/s\n", run, curlRates.last(), orvelRates.last());
    }
    const double ratio = median(orvelRates) / median(curlRates);
    std::printf("%lld MB, median of %d: curl %.1f MB/s, Orvel %.1f MB/s, ratio %.2f x (goal >= 0.8)\n", megabytes, runs,
                median(curlRates), median(orvelRates), ratio);
    std::printf("Orvel's peak resident memory above idle: %.1f MB (goal <= 50)\n", mostAboveIdle / 1e6);
    // The network threads end while the application still runs.
    ServiceContainer::shared().removeAll();
    return 0;
}
