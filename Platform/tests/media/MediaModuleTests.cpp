// The encoding module leaves the process once nothing of it runs, and comes
// back for the next recording, conversion or export.

#include "Platform/tests/media/MediaJobs.h"

#include "Platform/PlatformLoader.h"
#include "Platform/core/FileLock.h"
#include "Platform/logging/LibraryLog.h"
#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MovieRecovery.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/recording/MicrophoneSource.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/ResidentPages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/mman.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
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
    qsizetype countContaining(const QString& text) const
    {
        const std::lock_guard lock(m_mutex);
        return std::count_if(m_lines.begin(), m_lines.end(), [&](const QString& line) { return line.contains(text); });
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
        // Each round's own line: the earlier rounds' lines stay in the log.
        ASSERT_EQ(log.countContaining(QStringLiteral("it left out")), round + 1) << "the case needs something left out";
        const auto place = moduleMappings();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }, 10s));
        formerPlaces.push_back(std::make_unique<FormerModulePlace>(place));
        EXPECT_TRUE(formerPlaces.back()->isKept());
    }
}

// A failure's text the module handed out, by the way it came.
struct HandedText {
    std::string way;
    QString text;
};

// The texts of every way a failure comes out of the module: its entry
// points' errors, its objects' and its runs' completions and lines.
std::vector<HandedText> failureTextsOfEveryKind(const QTemporaryDir& folder)
{
    std::vector<HandedText> texts;
    struct LeftOver {
        const char* name;
        QByteArray bytes;
        bool stillWritten;
    };
    // The header a writer leaves before its first fragment, a file that is
    // no movie, one a recording still writes.
    for (const LeftOver& leftOver :
         {LeftOver{"a header alone", QByteArray::fromHex("0000001c667479706973736f6d0000020069736f6d69736f32617663316d703431"), false},
          LeftOver{"no movie", QByteArray("not a movie at all\n").repeated(100), false},
          LeftOver{"a recording's", QByteArray("fragments"), true}}) {
        const QString moviePath = folder.filePath(QString::fromLatin1(leftOver.name) + QStringLiteral(".mp4"));
        testing::writeFile(UnfinishedMovie::pathOf(moviePath), leftOver.bytes);
        std::optional<FileLock> recording;
        if (leftOver.stillWritten)
            recording.emplace(UnfinishedMovie::pathOf(moviePath), FileLock::Opening::existingFile);
        const std::atomic<bool> neverStopped = false;
        const Result<void, MovieWriterError> recovery = recoverUnfinishedMovie(moviePath, neverStopped);
        texts.push_back({std::string("recovering ") + leftOver.name, recovery.isFailure() ? recovery.error().detail : QString()});
    }
    const auto opened = openMovieWriter(folder.filePath(QStringLiteral("no folder/movie.mp4")),
                                        VideoTrackSettings{kSize, 23}, std::nullopt);
    texts.push_back({"opening a writer", opened.isFailure() ? opened.error().detail : QString()});
    const Result<void, MovieWriterError> empty = writeMovie(folder.filePath(QStringLiteral("empty.mp4")), kSize, 0,
                                                            Pace::asTheEncoderTakesThem);
    texts.push_back({"finishing a writer", empty.isFailure() ? empty.error().detail : QString()});

    const auto microphone = MicrophoneSource::open(QStringLiteral("orvel.test.nowhere"));
    texts.push_back({"opening a microphone", microphone.isFailure() ? microphone.error().description() : QString()});
    DevicePipelineSettings settings;
    settings.moviePath = folder.filePath(QStringLiteral("pipeline.mp4"));
    settings.nativeRect = QRect(QPoint(), kSize);
    settings.displayName = "nowhere:99";
    settings.video = {kSize, 23};
    const auto pipeline = PlatformLoader::forApplication().openDevicePipeline(settings);
    texts.push_back({"opening a pipeline", pipeline.isFailure() ? pipeline.error().description() : QString()});

    QString lastLine;
    FFmpegCallbacks callbacks;
    auto ending = std::make_shared<std::promise<FFmpegExecutionResult>>();
    callbacks.completion = [ending](const FFmpegExecutionResult& result) { ending->set_value(result); };
    callbacks.log = [&lastLine](const QString& line) { lastLine = line; };
    const auto run = executeFFmpegAsync({QStringLiteral("-nowhere")}, std::move(callbacks));
    texts.push_back({"a run's failure", served(ending->get_future()).failStackTrace});
    texts.push_back({"a run's line", lastLine});
    const MovieExportResult exported = served(testing::startTrimExport(folder.filePath(QStringLiteral("none.mp4")),
                                                                       folder.filePath(QStringLiteral("trimmed.mp4")),
                                                                       {0.2, 0.8})
                                                  .ended);
    texts.push_back({"an export's failure", exported.error});
    return texts;
}

// The program keeps a failure's text after the module went (an alert, a log
// line, the recording's error): each kind is still there to read once the
// module's file is gone from where it lay.
TEST(MediaEncodingModuleTest, EveryFailuresTextIsReadOnceTheModuleIsUnloaded)
{
    LoadableModule& module = MediaEncodingModule::module();
    module.unloadWhenUnused(60ms, MediaEncodingModule::liveObjects);
    QTemporaryDir folder;
    const std::vector<HandedText> texts = failureTextsOfEveryKind(folder);
    const auto place = moduleMappings();
    ASSERT_FALSE(place.empty());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }, 10s));
    const FormerModulePlace formerPlace(place);
    ASSERT_TRUE(formerPlace.isKept());
    for (const HandedText& handed : texts) {
        SCOPED_TRACE(handed.way);
        EXPECT_FALSE(handed.text.toStdString().empty());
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
