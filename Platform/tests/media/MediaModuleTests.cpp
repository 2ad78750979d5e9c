// The encoding module leaves the process once nothing of it runs, and comes
// back for the next recording, conversion or export.

#include "Platform/tests/media/MediaJobs.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/ResidentPages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::served;

constexpr HostTime kSessionStart = 1000s;
constexpr QSize kSize(64, 48);

// Frames of the size at 30 a second, of changing colours, written while the
// main thread looks for the module unused. Either each waits until the
// writer is ready for it, or all come at once, then two buffers of twenty
// seconds of silence, which wait behind the frames: the writer then leaves
// the second buffer out at least, and its finish says so in the log from its
// encoding thread, naming the message by a key of the module's.
enum class Pace { asTheEncoderTakesThem, allAtOnce };
Result<void, MovieWriterError> writeMovie(const QString& path, QSize size, int frames, Pace pace)
{
    const bool withSound = pace == Pace::allAtOnce;
    auto opened = openMovieWriter(path, VideoTrackSettings{size, 23},
                                  withSound ? std::optional(AudioTrackSettings{}) : std::nullopt);
    if (opened.isFailure())
        return Result<void, MovieWriterError>::failure(opened.error());
    const std::unique_ptr<MovieWriter> writer = std::move(opened).value();
    writer->startSession(kSessionStart);
    QImage picture(size, QImage::Format_RGB32);
    const auto interval = std::chrono::nanoseconds(1s) / 30;
    for (int index = 0; index < frames; ++index) {
        picture.fill(QColor::fromHsv(index % 360, 200, 200));
        if (pace == Pace::asTheEncoderTakesThem)
            testing::processEventsUntil([&] { return writer->isReadyForMoreVideo(); });
        writer->appendVideo({picture, kSessionStart + index * interval});
    }
    if (withSound) {
        const QByteArray silence(20 * 48000 * sizeof(float), '\0');
        writer->appendAudio({silence, 48000, 1, kSessionStart});
        writer->appendAudio({silence, 48000, 1, kSessionStart + 20s});
    }
    std::promise<Result<void, MovieWriterError>> done;
    writer->finish(kSessionStart + frames * interval,
                   [&](Result<void, MovieWriterError> result) { done.set_value(std::move(result)); });
    return served(done.get_future());
}

// Where the module lies in memory now, as /proc tells.
std::vector<std::pair<quintptr, quintptr>> moduleMappings()
{
    std::vector<std::pair<quintptr, quintptr>> ranges;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return ranges;
    const QByteArray name = QByteArray("/") + MediaEncodingModule::fileName;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.trimmed().endsWith(name))
            continue;
        const QList<QByteArray> bounds = line.left(line.indexOf(' ')).split('-');
        ranges.emplace_back(bounds.value(0).toULongLong(nullptr, 16), bounds.value(1).toULongLong(nullptr, 16));
    }
    return ranges;
}

// Keeps the unloaded module's former place in memory unreadable until it is
// destroyed: the module loads elsewhere next time, and any text of its old
// file that the process kept faults when it is read, instead of reading the
// same text again by the luck of a reload at the same place.
class FormerModulePlace {
public:
    explicit FormerModulePlace(std::vector<std::pair<quintptr, quintptr>> ranges)
    {
        for (const auto& [begin, end] : ranges) {
            void* kept = mmap(reinterpret_cast<void*>(begin), end - begin, PROT_NONE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (kept != MAP_FAILED)
                m_kept.emplace_back(kept, end - begin);
        }
    }
    ~FormerModulePlace()
    {
        for (const auto& [address, length] : m_kept)
            munmap(address, length);
    }
    FormerModulePlace(const FormerModulePlace&) = delete;
    FormerModulePlace& operator=(const FormerModulePlace&) = delete;

    bool isKept() const { return !m_kept.empty(); }

private:
    std::vector<std::pair<void*, std::size_t>> m_kept;
};

// The lines the program's log gets, from any thread.
class LoggedLines {
public:
    bool anyContains(const QString& text) const
    {
        const std::lock_guard lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString& line) { return line.contains(text); });
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    LibraryLog::Destination m_destination{[this](LibraryLog::Level, const QString& line) {
        const std::lock_guard lock(m_mutex);
        m_lines << line;
    }};
};

// A recording whose frames were left out logs it as it finishes. Its module
// was unloaded after the last one and loaded elsewhere: the log's memory of
// that message must not point into the old file, or the next finish faults
// on its encoding thread comparing the key.
TEST(MediaEncodingModuleTest, FinishesAgainOnceUnloadedAfterAFinishThatLoggedWhatWasLeftOut)
{
    LoadableModule& module = MediaEncodingModule::module();
    module.unloadWhenUnused(60ms, MediaEncodingModule::liveObjects);
    QTemporaryDir folder;
    const LoggedLines log;
    std::vector<std::unique_ptr<FormerModulePlace>> formerPlaces;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const Result<void, MovieWriterError> written
            = writeMovie(folder.filePath(QStringLiteral("%1.mp4").arg(round)), {1280, 720}, 30, Pace::allAtOnce);
        ASSERT_TRUE(written.isSuccess()) << written.error().detail.toStdString();
        ASSERT_TRUE(log.anyContains(QStringLiteral("it left out"))) << "the case needs something left out";
        const auto place = moduleMappings();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }, 10s));
        formerPlaces.push_back(std::make_unique<FormerModulePlace>(place));
        EXPECT_TRUE(formerPlaces.back()->isKept());
    }
}

// Each round loads the module again after the last one unloaded it; a thread
// of the module still at work when it went would crash the test.
TEST(MediaEncodingModuleTest, WritesConvertsAndExportsAgainOnceUnloadedWhenUnused)
{
    LoadableModule& module = MediaEncodingModule::module();
    module.unloadWhenUnused(60ms, MediaEncodingModule::liveObjects);
    QTemporaryDir folder;
    for (const QString& round : {QStringLiteral("first"), QStringLiteral("second")}) {
        SCOPED_TRACE(round.toStdString());
        const QString movie = folder.filePath(round + QStringLiteral(".mp4"));
        const QString gif = folder.filePath(round + QStringLiteral(".gif"));
        const QString trimmed = folder.filePath(round + QStringLiteral(" trimmed.mp4"));

        const Result<void, MovieWriterError> written = writeMovie(movie, kSize, 30, Pace::asTheEncoderTakesThem);
        ASSERT_TRUE(written.isSuccess()) << written.error().detail.toStdString();
        const FFmpegExecutionResult converted = served(testing::startGIFConversion(movie, gif).ended);
        EXPECT_TRUE(converted.returnCode.isValueSuccess()) << converted.failStackTrace.toStdString();
        const MovieExportResult exported = served(testing::startTrimExport(movie, trimmed, {0.2, 0.8}).ended);
        EXPECT_EQ(exported.status, MovieExportStatus::completed) << exported.error.toStdString();

        EXPECT_EQ(QImage(gif).size(), kSize);
        const std::optional<testing::ProbedMovie> probed = testing::probeMovie(trimmed);
        ASSERT_TRUE(probed);
        EXPECT_EQ(probed->videoSize, kSize);
        EXPECT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }, 10s));
        EXPECT_FALSE(testing::isLibraryLoaded(QString::fromLatin1(MediaEncodingModule::fileName)));
    }
}

} // namespace
} // namespace orvel
