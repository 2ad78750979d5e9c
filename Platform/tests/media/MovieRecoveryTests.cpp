#include "Platform/media/MovieRecovery.h"
#include "Platform/media/MovieWriter.h"

#include "Platform/testing/ChildTest.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <future>
#include <thread>

namespace orvel {
namespace {

using namespace std::chrono_literals;

constexpr HostTime kRecordingStart = 500s;
constexpr auto kRecordingFrameInterval = std::chrono::nanoseconds(1s) / 30;
constexpr QSize kRecordingSize(320, 240);
// A recovery the program's end never stops.
const std::atomic<bool> kNeverStopped = false;
// How long the killed writer records before it waits for its end.
constexpr int kSecondsBeforeTheKill = 8;

// The names of the boxes at the top of an MP4 file, in their order.
QStringList topLevelBoxes(const QString& path)
{
    const QByteArray bytes = testing::readFile(path);
    QStringList boxes;
    qsizetype offset = 0;
    while (offset + 8 <= bytes.size()) {
        std::uint64_t size = qFromBigEndian<std::uint32_t>(bytes.constData() + offset);
        boxes.append(QString::fromLatin1(bytes.mid(offset + 4, 4)));
        if (size == 1 && offset + 16 <= bytes.size())
            size = qFromBigEndian<std::uint64_t>(bytes.constData() + offset + 8);
        if (size < 8)
            break;
        offset += static_cast<qsizetype>(size);
    }
    return boxes;
}

void recordSecondOfSound(MovieWriter& writer, int second)
{
    AudioBuffer sound;
    sound.sampleRate = 16000;
    sound.presentationTime = kRecordingStart + second * 1s;
    sound.samples = QByteArray(16000 * static_cast<qsizetype>(sizeof(float)), '\0');
    while (!writer.isReadyForMoreAudio())
        std::this_thread::sleep_for(1ms);
    writer.appendAudio(std::move(sound));
}

// One second of frames, each second in its own colour, with a second of
// sound unless the recording has no microphone.
void recordSecond(MovieWriter& writer, int second, bool withSound = true)
{
    QImage image(kRecordingSize, QImage::Format_RGB32);
    image.fill(second % 2 ? Qt::blue : Qt::red);
    for (int frame = 0; frame < 30; ++frame) {
        while (!writer.isReadyForMoreVideo())
            std::this_thread::sleep_for(1ms);
        writer.appendVideo({image, kRecordingStart + second * 1s + frame * kRecordingFrameInterval});
    }
    if (withSound)
        recordSecondOfSound(writer, second);
}

std::unique_ptr<MovieWriter> openRecording(const QString& path)
{
    auto opened = openMovieWriter(path, VideoTrackSettings{kRecordingSize, 23}, AudioTrackSettings{});
    if (opened.isFailure()) {
        ADD_FAILURE() << opened.error().detail.toStdString();
        return nullptr;
    }
    return std::move(opened).value();
}

Result<void, MovieWriterError> finishRecording(MovieWriter& writer, HostTime end)
{
    std::promise<Result<void, MovieWriterError>> done;
    writer.finish(end, [&](Result<void, MovieWriterError> result) { done.set_value(std::move(result)); });
    return done.get_future().get();
}

// How the killed recording's sound reaches its writer.
enum class KilledSound {
    none,
    // With the pictures of its time.
    withThePictures,
    // Two seconds behind them, as a microphone that hands its sound over in
    // blocks gives it.
    twoSecondsBehind,
};

// Run by the tests below in a process of its own, which they kill. Without a
// microphone the sound track stays empty, and holds the frames back three
// seconds at most.
TEST(MovieRecovery, DISABLED_RecordsUntilKilled)
{
    const std::unique_ptr<MovieWriter> writer = openRecording(qEnvironmentVariable("ORVEL_TEST_MOVIE"));
    ASSERT_TRUE(writer);
    writer->startSession(kRecordingStart);
    const auto sound = static_cast<KilledSound>(qEnvironmentVariableIntValue("ORVEL_TEST_SOUND"));
    for (int second = 0; second < kSecondsBeforeTheKill; ++second) {
        recordSecond(*writer, second, sound == KilledSound::withThePictures);
        if (sound == KilledSound::twoSecondsBehind && second >= 2)
            recordSecondOfSound(*writer, second - 2);
    }
    std::printf("recorded\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(1h);
}

// What the real writer leaves of a recording killed after its seconds: the
// movie's unfinished file, which a recovery running meanwhile leaves alone.
void recordUntilKilled(const QString& moviePath, KilledSound sound)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_TEST_MOVIE"), moviePath);
    environment.insert(QStringLiteral("ORVEL_TEST_SOUND"), QString::number(int(sound)));
    QProcess child;
    testing::ChildTest::start(child, QStringLiteral("MovieRecovery.DISABLED_RecordsUntilKilled"), environment);
    QByteArray output;
    while (!output.contains("recorded") && child.state() != QProcess::NotRunning && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("recorded")) << output.toStdString() << child.readAllStandardError().toStdString();
    // The encoder of a busy machine may still be seconds behind, and frames
    // without their sound wait a few seconds more: the kill comes once two
    // seconds of pictures are in the file.
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    const auto picturesWritten = [&] {
        const std::vector<double> times = testing::videoFrameTimes(unfinished);
        return times.empty() ? 0.0 : times.back() - times.front();
    };
    for (int waited = 0; waited < 300 && picturesWritten() < 2.0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // While the recording runs, a recovery (another instance's, at its start)
    // leaves its unfinished movie alone.
    const QByteArray writtenBefore = testing::readFile(unfinished);
    const Result<void, MovieWriterError> whileWritten = recoverUnfinishedMovie(moviePath, kNeverStopped);
    ASSERT_TRUE(whileWritten.isFailure());
    EXPECT_EQ(whileWritten.error().kind, MovieWriterError::Kind::stillWritten) << whileWritten.error().detail.toStdString();
    EXPECT_TRUE(testing::readFile(unfinished).startsWith(writtenBefore));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(moviePath));
    ASSERT_TRUE(QFileInfo::exists(unfinished));
}

// An AAC frame holds 1024 samples; the encoder's delay and the last frame's
// padding add one each to the sound's length.
const double kSoundFrameSeconds = 1024.0 / AudioTrackSettings{}.sampleRate;

// The pictures a recovered movie holds of its unfinished file's frames: the
// first picture, written twice (at once, and again as the first key frame of
// the encoder that took over), once.
int picturesOf(const testing::ProbedMovie& unfinished)
{
    return unfinished.videoFrames > 1 ? unfinished.videoFrames - 1 : unfinished.videoFrames;
}

class KilledWriterTest : public ::testing::TestWithParam<KilledSound> {};

// Every picture that reached the file is in the movie; the sound, which
// reaches the file later than the pictures of its time, ends no later than
// they do.
TEST_P(KilledWriterTest, LeavesEveryPictureItWroteAndSoundThatEndsFirst)
{
    const KilledSound sound = GetParam();
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    ASSERT_NO_FATAL_FAILURE(recordUntilKilled(moviePath, sound));
    const std::optional<testing::ProbedMovie> written = testing::probeMovie(UnfinishedMovie::pathOf(moviePath));
    ASSERT_TRUE(written);

    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
    ASSERT_TRUE(recovered.isSuccess()) << recovered.error().detail.toStdString();
    EXPECT_FALSE(QFileInfo::exists(UnfinishedMovie::pathOf(moviePath)));
    EXPECT_FALSE(QFileInfo::exists(UnfinishedMovie::stagingPathOf(moviePath)));
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath);
    ASSERT_TRUE(movie);
    if (sound == KilledSound::none)
        EXPECT_EQ(movie->videoSize, kRecordingSize);
    else
        testing::expectRecordingTracks(*movie, kRecordingSize);
    EXPECT_EQ(movie->videoFrames, picturesOf(*written));
    // What the encoder had not yet written when the kill came is lost, more
    // of it on a busy machine.
    EXPECT_GE(movie->videoSeconds, 2.0);
    EXPECT_LE(movie->videoSeconds, kSecondsBeforeTheKill + 0.1);
    if (sound != KilledSound::none) {
        EXPECT_LE(movie->audioSeconds, movie->videoSeconds + 2 * kSoundFrameSeconds)
            << "picture " << movie->videoSeconds << " s, sound " << movie->audioSeconds << " s";
        EXPECT_GE(movie->audioSeconds, movie->videoSeconds - (sound == KilledSound::twoSecondsBehind ? 4.0 : 2.0));
    }
    EXPECT_EQ(topLevelBoxes(moviePath).filter(QStringLiteral("moof")), QStringList());
    EXPECT_TRUE(testing::isCloseTo(testing::movieFrameAt(moviePath, 1.5).pixelColor(160, 120), Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(MovieRecovery, KilledWriterTest,
                         ::testing::Values(KilledSound::none, KilledSound::withThePictures,
                                           KilledSound::twoSecondsBehind),
                         [](const ::testing::TestParamInfo<KilledSound>& testCase) {
                             switch (testCase.param) {
                             case KilledSound::none:
                                 return std::string("withoutSound");
                             case KilledSound::withThePictures:
                                 return std::string("withSound");
                             case KilledSound::twoSecondsBehind:
                                 return std::string("withSoundTwoSecondsBehind");
                             }
                             return std::string();
                         });

TEST(MovieRecovery, AFinishedRecordingIsAPlainMovieWithItsIndexAheadOfTheFrames)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    const std::unique_ptr<MovieWriter> writer = openRecording(moviePath);
    ASSERT_TRUE(writer);
    writer->startSession(kRecordingStart);
    for (int second = 0; second < 3; ++second)
        recordSecond(*writer, second);
    const Result<void, MovieWriterError> finished = finishRecording(*writer, kRecordingStart + 3s);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().detail.toStdString();

    EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4")});
    const QStringList boxes = topLevelBoxes(moviePath);
    EXPECT_TRUE(boxes.indexOf(QStringLiteral("moov")) >= 0
                && boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat")))
        << boxes.join(u' ').toStdString();
    EXPECT_EQ(boxes.filter(QStringLiteral("moof")), QStringList());
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath);
    ASSERT_TRUE(movie);
    testing::expectRecordingTracks(*movie, kRecordingSize);
    EXPECT_EQ(movie->videoFrames, 90);
    EXPECT_NEAR(movie->durationSeconds, 3.0, 0.1);
}

// The offsets of the top-level boxes of the type in an MP4 file.
QList<qsizetype> boxOffsets(const QString& path, const QString& type)
{
    const QByteArray bytes = testing::readFile(path);
    QList<qsizetype> offsets;
    qsizetype offset = 0;
    while (offset + 8 <= bytes.size()) {
        const std::uint32_t size = qFromBigEndian<std::uint32_t>(bytes.constData() + offset);
        if (QString::fromLatin1(bytes.mid(offset + 4, 4)) == type)
            offsets.append(offset);
        if (size < 8)
            break;
        offset += static_cast<qsizetype>(size);
    }
    return offsets;
}

// What a killed recording leaves: its header and nine fragments of a second.
void makeUnfinishedMovie(const QString& path)
{
    testing::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=320x240:rate=30:duration=9"), QStringLiteral("-c:v"),
                              QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-movflags"), QStringLiteral("+empty_moov+default_base_moof"),
                              QStringLiteral("-frag_duration"), QStringLiteral("1000000"), QStringLiteral("-f"),
                              QStringLiteral("mp4")});
}

// Damaged boxes cost their own fragment only, also a size that says a box
// runs past the end of the file: the whole fragments after it
// are recovered, which FFmpeg's reader alone would not reach.
TEST(MovieRecovery, TheWholeFragmentsAfterADamagedOneAreRecovered)
{
    struct Case {
        const char* name;
        const char* box;
        int fragment;
        double shortestSeconds;
        // The damage: the box's size alone, made to run past the end of the
        // file, or its header and what follows.
        bool sizeAlone = false;
    };
    for (const Case& damage : {Case{"the first fragment's header", "moof", 0, 7.5},
                               Case{"the first fragment's data box", "mdat", 0, 7.5},
                               Case{"a header amid the movie", "moof", 4, 7.5},
                               Case{"the first fragment's size, past the end of the file", "moof", 0, 7.5, true},
                               Case{"nothing", nullptr, 0, 8.9}}) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir folder;
        const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
        const QString unfinished = UnfinishedMovie::pathOf(moviePath);
        makeUnfinishedMovie(unfinished);
        if (damage.box) {
            const QList<qsizetype> boxes = boxOffsets(unfinished, QString::fromLatin1(damage.box));
            ASSERT_GT(boxes.size(), damage.fragment);
            QFile file(unfinished);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(boxes.at(damage.fragment)));
            file.write(damage.sizeAlone ? QByteArray::fromHex("7ffffff0") : QByteArray(24, '\xa5'));
        }

        const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
        ASSERT_TRUE(recovered.isSuccess()) << recovered.error().detail.toStdString();
        EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4")});
        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->videoSize, kRecordingSize);
        EXPECT_GE(movie->videoFrames, int(damage.shortestSeconds * 30));
        EXPECT_LE(movie->videoFrames, 9 * 30);
    }
}

// A whole unfinished movie whose header is damaged at the big-endian number
// that follows the first box of the type.
QByteArray withHeaderNumber(const QByteArray& movie, const char* box, qsizetype afterType, std::uint32_t value)
{
    QByteArray damaged = movie;
    const qsizetype type = damaged.indexOf(box);
    if (type < 4)
        return {};
    qToBigEndian(value, damaged.data() + type + afterType);
    return damaged;
}

// A left-over that holds no movie FFmpeg can read is neither removed nor
// rewritten: the recovery tells so, and the caller sets it aside. So is one
// whose fragments are whole behind a header FFmpeg refuses: it may still
// hold the movie.
TEST(MovieRecovery, AnUnfinishedFileThatHoldsNoMovieIsLeftAsItIs)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    makeUnfinishedMovie(unfinished);
    const QByteArray movieBytes = testing::readFile(unfinished);
    const qsizetype firstFragment = boxOffsets(unfinished, QStringLiteral("moof")).value(0);
    ASSERT_GT(firstFragment, 0);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer pngBuffer(&png);
    ASSERT_TRUE(pngBuffer.open(QIODevice::WriteOnly) && picture.save(&pngBuffer, "PNG"));
    for (const auto& [name, bytes] : {std::pair{"a picture", png},
                                      std::pair{"text", QByteArray("not a movie at all\n").repeated(100)},
                                      std::pair{"a header followed by damaged bytes alone",
                                                movieBytes.first(firstFragment) + QByteArray(4096, '\xa5')},
                                      // The sample description's entry count, after its version and flags.
                                      std::pair{"a header that counts -1 sample descriptions",
                                                withHeaderNumber(movieBytes, "stsd", 8, 0xffffffffu)},
                                      // The movie box's size, before its type.
                                      std::pair{"a header that runs past the end of the file",
                                                withHeaderNumber(movieBytes, "moov", -4, 0x7ffffff0u)}}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.isEmpty());
        testing::writeFile(unfinished, bytes);
        const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
        ASSERT_TRUE(recovered.isFailure());
        EXPECT_EQ(recovered.error().kind, MovieWriterError::Kind::unreadable) << recovered.error().detail.toStdString();
        EXPECT_EQ(testing::readFile(unfinished), bytes);
        EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4.part")});
    }
}

// A disk that fills cuts the recording where its sound lies behind its
// pictures: the movie recovered once there is room again keeps every picture
// the file holds, and its sound ends within its sound's frames of them.
TEST(MovieRecovery, ARecordingCutOffByAFullDiskKeepsEveryPictureAndItsSoundEndsFirst)
{
    QTemporaryDir folder;
    const QString diskFolder = folder.filePath(QStringLiteral("disk"));
    const testing::SmallFileSystem disk(diskFolder, 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small file system: " << disk.refusal().toStdString();
    // Room for a few seconds of the recording.
    testing::writeFile(diskFolder + QStringLiteral("/filler"),
                       QByteArray(QStorageInfo(diskFolder).bytesAvailable() - 48 * 1024, '\0'));
    const QString moviePath = diskFolder + QStringLiteral("/Screen Cast.mp4");
    const std::unique_ptr<MovieWriter> writer = openRecording(moviePath);
    ASSERT_TRUE(writer);
    std::atomic<bool> full = false;
    writer->whenWritingFails([&](MovieWriterError error) {
        EXPECT_EQ(error.kind, MovieWriterError::Kind::noSpace) << error.detail.toStdString();
        full = true;
    });
    writer->startSession(kRecordingStart);
    int seconds = 0;
    for (; seconds < 120 && !full; ++seconds) {
        recordSecond(*writer, seconds, false);
        // A microphone that hands its sound over in blocks is behind the
        // pictures of its time.
        if (seconds > 0)
            recordSecondOfSound(*writer, seconds - 1);
    }
    ASSERT_TRUE(full) << QFileInfo(UnfinishedMovie::pathOf(moviePath)).size() << " bytes written in " << seconds
                      << " seconds";
    EXPECT_TRUE(finishRecording(*writer, kRecordingStart + seconds * 1s).isFailure());

    const QString recoveredPath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    ASSERT_TRUE(QFile::copy(UnfinishedMovie::pathOf(moviePath), UnfinishedMovie::pathOf(recoveredPath)));
    const std::optional<testing::ProbedMovie> written = testing::probeMovie(UnfinishedMovie::pathOf(recoveredPath));
    ASSERT_TRUE(written);
    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(recoveredPath, kNeverStopped);
    ASSERT_TRUE(recovered.isSuccess()) << recovered.error().detail.toStdString();
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(recoveredPath);
    ASSERT_TRUE(movie);
    EXPECT_GE(movie->videoSeconds, 1.0);
    // The full disk cut the last picture's bytes short.
    EXPECT_GE(movie->videoFrames, picturesOf(*written) - 1);
    EXPECT_LE(movie->audioSeconds, movie->videoSeconds + 2 * kSoundFrameSeconds)
        << "picture " << movie->videoSeconds << " s, sound " << movie->audioSeconds << " s";
}

// The fragments of a recording whose times repeat or step back, as where a
// fragment's start does not meet the end of the one before, are all
// recovered: the times from there on move later, which the MP4 muxer takes.
TEST(MovieRecovery, AFragmentWhoseTimesRepeatThoseBeforeItIsRecoveredWithEveryPicture)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    ASSERT_NO_FATAL_FAILURE(recordUntilKilled(moviePath, KilledSound::withThePictures));
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    const std::optional<testing::ProbedMovie> written = testing::probeMovie(unfinished);
    ASSERT_TRUE(written);
    // Each fragment's first track start time: a version byte, three of flags,
    // then the time in 64 or 32 bits.
    QByteArray bytes = testing::readFile(unfinished);
    QList<qsizetype> starts;
    for (const qsizetype fragment : boxOffsets(unfinished, QStringLiteral("moof")))
        starts.append(bytes.indexOf("tfdt", fragment));
    ASSERT_GE(starts.size(), 4);
    const auto startTime = [&](qsizetype at) {
        return bytes.at(at + 4) == 1 ? qFromBigEndian<std::uint64_t>(bytes.constData() + at + 8)
                                     : qFromBigEndian<std::uint32_t>(bytes.constData() + at + 8);
    };
    const auto setStartTime = [&](qsizetype at, std::uint64_t time) {
        if (bytes.at(at + 4) == 1)
            qToBigEndian<std::uint64_t>(time, bytes.data() + at + 8);
        else
            qToBigEndian<std::uint32_t>(std::uint32_t(time), bytes.data() + at + 8);
    };
    setStartTime(starts.at(2), startTime(starts.at(1)));
    testing::writeFile(unfinished, bytes);

    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
    ASSERT_TRUE(recovered.isSuccess()) << recovered.error().detail.toStdString();
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath);
    ASSERT_TRUE(movie);
    testing::expectRecordingTracks(*movie, kRecordingSize);
    EXPECT_EQ(movie->videoFrames, picturesOf(*written));
    EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4")});
}

// The bytes this process has read through the system so far, holes included.
qint64 bytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

// A left-over made gigabytes longer than what was written to it (truncate
// leaves a hole) is recovered without reading the hole, and another left
// beside it does not wait behind it.
TEST(MovieRecovery, ALeftOverWithAHoleOfGigabytesIsRecoveredWithoutReadingTheHole)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    ASSERT_NO_FATAL_FAILURE(recordUntilKilled(moviePath, KilledSound::withThePictures));
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    const std::optional<testing::ProbedMovie> written = testing::probeMovie(unfinished);
    ASSERT_TRUE(written);
    const qint64 writtenSize = QFileInfo(unfinished).size();
    constexpr qint64 kHoledSize = 4LL << 30;
    ASSERT_TRUE(QFile(unfinished).resize(kHoledSize));

    const qint64 readBefore = bytesReadByThisProcess();
    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
    const qint64 read = bytesReadByThisProcess() - readBefore;

    ASSERT_TRUE(recovered.isSuccess()) << recovered.error().detail.toStdString();
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, picturesOf(*written));
    EXPECT_GE(readBefore, 0);
    EXPECT_LT(read, kHoledSize / 256) << read << " bytes read for " << writtenSize << " written";
    EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4")});
}

// The program's end stops a recovery at once: the left-over stays as it was
// for the next start, and nothing else is left beside it.
TEST(MovieRecovery, ARecoveryStoppedByTheProgramsEndLeavesTheLeftOverAsItWas)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    makeUnfinishedMovie(unfinished);
    const QByteArray bytes = testing::readFile(unfinished);
    const std::atomic<bool> stopped = true;

    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, stopped);

    ASSERT_TRUE(recovered.isFailure());
    EXPECT_EQ(recovered.error().kind, MovieWriterError::Kind::stopped) << recovered.error().detail.toStdString();
    EXPECT_EQ(testing::readFile(unfinished), bytes);
    EXPECT_EQ(testing::folderEntries(folder.path()), QStringList{QStringLiteral("Screen Cast.mp4.part")});
    EXPECT_TRUE(recoverUnfinishedMovie(moviePath, kNeverStopped).isSuccess()) << "the next start recovers it";
}

// What a later start finds beside a movie's path.
TEST(MovieRecovery, LeftoversWithoutAFrameGoAndAPlacedMovieIsKept)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    const QString unfinished = UnfinishedMovie::pathOf(moviePath);
    struct Case {
        const char* name;
        QByteArray unfinishedBytes;
        std::optional<QByteArray> placedMovie;
        bool recovered;
    };
    // What a writer killed before its first fragment leaves: the header of an empty movie.
    const QByteArray emptyMovieHeader = QByteArray::fromHex("0000001c667479706973736f6d0000020069736f6d69736f32617663316d703431");
    for (const Case& leftover : {Case{"nothing written", QByteArray(), std::nullopt, false},
                                 Case{"a header alone", emptyMovieHeader, std::nullopt, false},
                                 Case{"placed before the end", QByteArray("fragments"), QByteArray("the movie"), true}}) {
        SCOPED_TRACE(leftover.name);
        testing::writeFile(unfinished, leftover.unfinishedBytes);
        if (leftover.placedMovie)
            testing::writeFile(moviePath, *leftover.placedMovie);
        const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, kNeverStopped);
        EXPECT_EQ(recovered.isSuccess(), leftover.recovered);
        if (!leftover.recovered) {
            EXPECT_EQ(recovered.error().kind, MovieWriterError::Kind::nothingRecorded) << recovered.error().detail.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(unfinished));
        EXPECT_EQ(QFileInfo::exists(moviePath), leftover.placedMovie.has_value());
        if (leftover.placedMovie) {
            EXPECT_EQ(testing::readFile(moviePath), *leftover.placedMovie);
        }
        QFile::remove(moviePath);
    }
}

} // namespace
} // namespace orvel
