/*
 * Measures movies for tests by running ffprobe and ffmpeg and reading what they print. Stream
 * facts and packet times come from ffprobe; pictures and sound are decoded by ffmpeg into raw RGB
 * bytes or mono float samples at 16000 a second, which are then searched here. Each tool run goes
 * through runTool, whose empty result on failure flows on as an empty list, a null image, no value
 * or a zero, depending on the caller. The expect functions at the end combine these measurements
 * into gtest checks.
 */
#include "Platform/testing/MovieProbe.h"

#include "Platform/testing/ColouredScene.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace orvel::testing {

namespace {

// Blocks for up to a minute. A program that can't be started, runs too long or exits with an error
// gives empty bytes, which a caller can't tell from a run that printed nothing.
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The fields of the movie's video packets, one line of comma-separated
// values a packet, as ffprobe lists them.
// The fields of each packet of the stream ("v:0", "a:0"), a line each.
QList<QByteArray> packetLines(const QString& path, const QString& stream, const QString& fields)
{
    // The p=0 option leaves out the section name, so the first field on a line is the first value.
    // The output's closing line break gives one empty entry at the end, which callers skip because
    // it holds no number.
    return runTool(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                    stream, QStringLiteral("-show_entries"), QStringLiteral("packet=") + fields,
                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), path})
        .split('\n');
}

} // namespace

std::optional<ProbedMovie> probeMovie(const QString& path)
{
    const QByteArray output = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name,width,height,channels,sample_rate,nb_read_packets,duration:format=duration"),
         QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject document = QJsonDocument::fromJson(output).object();
    if (document.isEmpty())
        return std::nullopt;
    ProbedMovie movie;
    // ffprobe writes durations, rates and packet counts as JSON strings but width, height and
    // channels as numbers, hence the two ways of reading. A field that is absent becomes 0.
    movie.durationSeconds = document[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
    for (const QJsonValue& value : document[QStringLiteral("streams")].toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream[QStringLiteral("codec_type")].toString();
        // The first stream of each type counts; an already filled codec name keeps later ones from
        // overwriting it.
        if (type == QLatin1String("video") && movie.videoCodec.isEmpty()) {
            movie.videoCodec = stream[QStringLiteral("codec_name")].toString();
            movie.videoSize = QSize(stream[QStringLiteral("width")].toInt(), stream[QStringLiteral("height")].toInt());
            // Counts packets without decoding them, taking one packet for one frame.
            movie.videoFrames = stream[QStringLiteral("nb_read_packets")].toString().toInt();
            movie.videoSeconds = stream[QStringLiteral("duration")].toString().toDouble();
        } else if (type == QLatin1String("audio") && movie.audioCodec.isEmpty()) {
            movie.audioCodec = stream[QStringLiteral("codec_name")].toString();
            movie.audioChannels = stream[QStringLiteral("channels")].toInt();
            movie.audioSampleRate = stream[QStringLiteral("sample_rate")].toString().toInt();
            movie.audioSeconds = stream[QStringLiteral("duration")].toString().toDouble();
        }
    }
    return movie;
}

std::vector<double> videoFrameTimes(const QString& path)
{
    std::vector<double> times;
    for (const QByteArray& line : packetLines(path, QStringLiteral("v:0"), QStringLiteral("pts_time"))) {
        bool number = false;
        const double time = line.trimmed().toDouble(&number);
        if (number)
            times.push_back(time);
    }
    // Packets come in decoding order, which differs from display order where a movie has B-frames:
    // times of 0, 0.2 and 0.1 become 0, 0.1 and 0.2.
    std::sort(times.begin(), times.end());
    return times;
}

double soundEnd(const QString& path)
{
    double end = 0;
    for (const QByteArray& line : packetLines(path, QStringLiteral("a:0"), QStringLiteral("pts_time,duration_time"))) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        bool timed = false;
        bool lasting = false;
        const double time = fields.value(0).toDouble(&timed);
        const double duration = fields.value(1).toDouble(&lasting);
        // Takes the latest end over all packets: one at 1.984 that lasts 0.064 gives 2.048.
        // Packets without a time or a duration are passed over, and a movie without sound gives 0.
        if (timed && lasting)
            end = std::max(end, time + duration);
    }
    return end;
}

std::vector<double> keyFrameTimes(const QString& path)
{
    std::vector<double> times;
    for (const QByteArray& line : packetLines(path, QStringLiteral("v:0"), QStringLiteral("pts_time,flags"))) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        bool number = false;
        const double time = fields.value(0).toDouble(&number);
        // ffprobe's flags begin with K for a key frame.
        if (number && fields.value(1).startsWith('K'))
            times.push_back(time);
    }
    std::sort(times.begin(), times.end());
    return times;
}

QImage movieFrameAt(const QString& path, double seconds)
{
    const std::optional<ProbedMovie> movie = probeMovie(path);
    if (!movie || movie->videoSize.isEmpty())
        return {};
    // Placed before the input, -ss seeks first and then decodes up to the wanted time, which
    // spares decoding the whole movie. A time past the end yields no pixels, and the size check
    // below then returns a null image.
    const QByteArray pixels = runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(seconds),
         QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
         QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    QImage image(movie->videoSize, QImage::Format_RGB888);
    if (pixels.size() != image.sizeInBytes() && pixels.size() != movie->videoSize.width() * movie->videoSize.height() * 3)
        return {};
    for (int line = 0; line < image.height(); ++line)
        std::memcpy(image.scanLine(line), pixels.constData() + static_cast<qsizetype>(line) * image.width() * 3,
                    static_cast<std::size_t>(image.width()) * 3);
    return image;
}

MovieStartAsPlayed movieStartAsPlayed(const QString& path)
{
    constexpr int sampleRate = 16000;
    constexpr float loud = 0.1f;
    const double start = runTool(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                  QStringLiteral("format=start_time"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path})
                             .trimmed()
                             .toDouble();
    MovieStartAsPlayed played;
    const std::vector<double> pictures = videoFrameTimes(path);
    // Packet times count from the container's own zero, so the movie's start is taken off: a first
    // picture at 1.5 in a movie that starts at 1.4 is seen after 0.1 seconds.
    played.firstPicture = pictures.empty() ? 0 : pictures.front() - start;
    // ffmpeg gives the sound from the movie's start, its gaps filled as a
    // player fills them.
    const QByteArray bytes = runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vn"),
         QStringLiteral("-af"), QStringLiteral("aresample=async=1:first_pts=0"), QStringLiteral("-ac"), QStringLiteral("1"),
         QStringLiteral("-ar"), QString::number(sampleRate), QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    // Quieter samples are passed over, so faint coding noise ahead of a tone is not taken for its
    // beginning. A first loud sample at index 8000 means 0.5 seconds; without one, firstSound
    // keeps its initial value.
    const auto first = std::find_if(samples.begin(), samples.end(), [&](float sample) { return std::abs(sample) >= loud; });
    if (first != samples.end())
        played.firstSound = double(first - samples.begin()) / sampleRate;
    return played;
}

std::optional<int> loudestFrequency(const QString& path, double fromSeconds, double toSeconds)
{
    constexpr int sampleRate = 16000;
    // Here -ss follows the input, so ffmpeg drops decoded sound up to that time, and -t takes a
    // length, not an end: from 0.8 to 1.8 asks for one second, 16000 samples.
    const QByteArray bytes = runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vn"),
         QStringLiteral("-ss"), QString::number(fromSeconds), QStringLiteral("-t"),
         QString::number(toSeconds - fromSeconds), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
         QString::number(sampleRate), QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    // Fewer than 1600 samples, a tenth of a second, are refused: the shorter the stretch, the
    // wider a tone spreads over neighbouring frequencies.
    if (samples.size() < sampleRate / 10)
        return std::nullopt;
    // One DFT bin per hertz, each by Goertzel's recurrence.
    int loudest = 0;
    double loudestPower = 0;
    // Looks at whole hertz from 100 to 2000, so a tone outside that range is not reported at its
    // own frequency. The work grows with the sample count times 1901, so stretches should stay
    // short.
    for (int hertz = 100; hertz <= 2000; ++hertz) {
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / sampleRate);
        double previous = 0;
        double beforePrevious = 0;
        for (const float sample : samples) {
            const double current = sample + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        // The squared strength follows from the last two values alone; the phase is not needed.
        const double power
            = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        if (power > loudestPower) {
            loudestPower = power;
            loudest = hertz;
        }
    }
    // Pure digital silence leaves every power at 0, and then no frequency is named.
    if (loudestPower <= 0)
        return std::nullopt;
    return loudest;
}

std::optional<MovieSound> movieSound(const QString& path)
{
    constexpr int sampleRate = 16000;
    constexpr float loud = 0.1f;
    // Ten milliseconds, or 160 samples. Loudness is judged over such steps because even a loud
    // tone passes through zero twice a period, so single quiet samples say nothing about silence.
    constexpr int samplesPerStep = sampleRate / 100;
    // ffmpeg gives each track from its own start, which the container may
    // place after the video's.
    const QJsonObject probed = QJsonDocument::fromJson(
        runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_type,start_time"), QStringLiteral("-of"),
                                            QStringLiteral("json"), path}))
                                   .object();
    // Stays empty when there is no audio stream, which a start of 0 could not tell apart from
    // sound that begins at once.
    std::optional<double> audioStart;
    double videoStart = 0;
    for (const QJsonValue& value : probed[QStringLiteral("streams")].toArray()) {
        const QJsonObject stream = value.toObject();
        const double start = stream[QStringLiteral("start_time")].toString().toDouble();
        if (stream[QStringLiteral("codec_type")].toString() == QLatin1String("audio"))
            audioStart = start;
        else if (stream[QStringLiteral("codec_type")].toString() == QLatin1String("video"))
            videoStart = start;
    }
    if (!audioStart)
        return std::nullopt;
    const QByteArray bytes = runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vn"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QString::number(sampleRate),
         QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    const auto isLoud = [&](float sample) { return std::abs(sample) >= loud; };
    const auto first = std::find_if(samples.begin(), samples.end(), isLoud);
    if (first == samples.end())
        return std::nullopt;
    // base() of the reverse iterator points just past the last loud sample, so first and last
    // bound a half-open range.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), isLoud).base();
    MovieSound sound;
    // Relative to the video's start: with audio starting at 1.2, video at 1.0 and the first loud
    // sample at index 4800, the sound begins at 0.2 + 0.3 = 0.5 seconds.
    sound.firstSound = *audioStart - videoStart + double(first - samples.begin()) / sampleRate;
    int quietSteps = 0;
    // Runs between the first and last loud samples only, so silence before and after the sound is
    // not counted. Gaps are measured in whole quiet steps and come out short: one of 25 ms counts
    // as 10 or 20 ms, depending on where the steps fall.
    for (auto step = first; last - step >= samplesPerStep; step += samplesPerStep) {
        quietSteps = std::none_of(step, step + samplesPerStep, isLoud) ? quietSteps + 1 : 0;
        const double quiet = double(quietSteps) * samplesPerStep / sampleRate;
        if (quiet > sound.longestSilence) {
            sound.longestSilence = quiet;
            // The run's end less its length: if the step ends at sample 32000 and 30 steps were
            // quiet, the silence began at 2.0 - 0.3 = 1.7 seconds, plus the audio's offset from
            // the video.
            sound.longestSilenceBegins = *audioStart - videoStart
                + double(step + samplesPerStep - samples.begin()) / sampleRate - quiet;
        }
    }
    // Covers the whole track this time, with steps counted from its beginning. One loud sample
    // makes its whole step count, and a remainder shorter than a step is left out.
    for (auto step = samples.begin(); samples.end() - step >= samplesPerStep; step += samplesPerStep) {
        if (std::any_of(step, step + samplesPerStep, isLoud))
            sound.soundingSeconds += double(samplesPerStep) / sampleRate;
    }
    return sound;
}

// Each channel may differ by up to the tolerance, inclusive; alpha is not compared.
bool isCloseTo(const QColor& colour, const QColor& expected, int tolerance)
{
    return std::abs(colour.red() - expected.red()) <= tolerance
        && std::abs(colour.green() - expected.green()) <= tolerance
        && std::abs(colour.blue() - expected.blue()) <= tolerance;
}

void expectRecordingTracks(const ProbedMovie& movie, const QSize& videoSize)
{
    EXPECT_EQ(movie.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(movie.videoSize, videoSize);
    EXPECT_EQ(movie.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(movie.audioChannels, 1);
    EXPECT_EQ(movie.audioSampleRate, 16000);
}

void expectUnbrokenSoundOver(const QString& path, double recordedSeconds)
{
    const std::optional<ProbedMovie> movie = probeMovie(path);
    // Ends the check here, since the lines below read the movie's fields.
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->durationSeconds, recordedSeconds, 0.6);
    const std::optional<MovieSound> heard = movieSound(path);
    ASSERT_TRUE(heard) << "no sound at all";
    // Silence is counted in steps of 10 ms, so nine quiet steps in a row pass and ten fail.
    EXPECT_LT(heard->longestSilence, 0.1) << "sound left out around the pause";
}

void expectTheSceneAndTheTone(const QString& path)
{
    // The movie must still have a picture at one second, and its sound must reach at least 0.9
    // seconds, or no frequency is found below.
    expectTheSceneIn(movieFrameAt(path, 1.0));
    const std::optional<int> peak = loudestFrequency(path, 0.8, 1.8);
    ASSERT_TRUE(peak);
    EXPECT_NEAR(*peak, 440, 2);
}

} // namespace orvel::testing
