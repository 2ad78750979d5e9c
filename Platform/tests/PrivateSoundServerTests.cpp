/*
 * Runs a private sound server and records from its microphone through PulseAudio's simple API to
 * check what a client would hear. Each test makes its own PrivateSoundServer, which points
 * PULSE_SERVER at itself while it lives, so the recording helper finds it without being told an
 * address. The samples are judged by their loudest value and their strongest frequency. The last
 * test checks that the daemon, its folder and the variable's earlier value are all dealt with when
 * the object ends.
 */
#include "Platform/testing/PrivateSoundServer.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <signal.h>
#include <vector>

using orvel::testing::PrivateSoundServer;

namespace {

// In samples per second. Recordings last one second, so this is also the number of samples in
// each, and the DFT below relies on that.
constexpr int sampleRate = 16000;

// One second from the default source of the sound server that PULSE_SERVER
// names, as a client that names neither would record it.
std::vector<qint16> recordOneSecond()
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, sampleRate, 1};
    // Small fragments, so that the read ends with the second instead of with
    // the server's default fragment of a few seconds.
    const std::uint32_t fragment = sampleRate / 20 * sizeof(qint16);
    // A value of -1 leaves a field to the server. Only the last one, the record fragment, is set:
    // 16000 / 20 samples of 2 bytes make 1600 bytes, a twentieth of a second.
    const pa_buffer_attr buffering{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1),
                                   fragment};
    int error = 0;
    // The deleter closes the stream on each way out. unique_ptr does not call it for a null
    // pointer, so a failed connection needs no special case.
    const std::unique_ptr<pa_simple, decltype(&pa_simple_free)> stream(
        pa_simple_new(nullptr, "OrvelPlatformTests", PA_STREAM_RECORD, nullptr, "one second", &format, nullptr,
                      &buffering, &error),
        &pa_simple_free);
    std::vector<qint16> samples(sampleRate);
    // The read blocks until the whole buffer is filled. On failure the empty result makes the
    // callers' size check stop their test.
    if (!stream || pa_simple_read(stream.get(), samples.data(), samples.size() * sizeof(qint16), &error) < 0) {
        ADD_FAILURE() << "recording failed: " << pa_strerror(error);
        return {};
    }
    return samples;
}

int loudest(const std::vector<qint16>& samples)
{
    int loudest = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in a qint16.
    for (const qint16 sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}

// The frequency, in whole hertz from 20 to 2000, with the most power in one
// second of samples: one DFT bin per hertz, each by Goertzel's recurrence.
int strongestFrequency(const std::vector<qint16>& samples)
{
    int strongest = 0;
    double strongestPower = 0;
    for (int hertz = 20; hertz <= 2000; ++hertz) {
        // The bin for a frequency is hertz * N / sampleRate. With N equal to sampleRate that is
        // the frequency itself, so a recording of another length would shift the result.
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / sampleRate);
        double previous = 0;
        double beforePrevious = 0;
        for (const qint16 sample : samples) {
            const double current = sample + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious
            - coefficient * previous * beforePrevious;
        // Being strict, this keeps the lower of two equally strong frequencies, and gives 0 for
        // silence or no samples.
        if (power > strongestPower) {
            strongestPower = power;
            strongest = hertz;
        }
    }
    return strongest;
}

TEST(PrivateSoundServerTest, TheMicrophoneHearsTheToneAtItsFrequency)
{
    for (const int hertz : {440, 1000}) {
        SCOPED_TRACE(hertz);
        PrivateSoundServer server(hertz);
        ASSERT_TRUE(server.isRunning());
        const std::vector<qint16> samples = recordOneSecond();
        ASSERT_EQ(samples.size(), std::size_t(sampleRate));
        EXPECT_GT(loudest(samples), 1000);
        EXPECT_NEAR(strongestFrequency(samples), hertz, 5);
    }
}

TEST(PrivateSoundServerTest, WithoutAToneTheMicrophoneIsSilent)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    const std::vector<qint16> samples = recordOneSecond();
    ASSERT_EQ(samples.size(), std::size_t(sampleRate));
    EXPECT_EQ(loudest(samples), 0);
}

TEST(PrivateSoundServerTest, ChildProcessesFindTheMicrophoneAsTheDefaultSource)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    QProcess pactl;
    pactl.setProcessEnvironment(server.environment());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
    ASSERT_TRUE(pactl.waitForFinished());
    // The program finds the server only through the environment set on the process above.
    EXPECT_EQ(pactl.exitCode(), 0) << pactl.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(pactl.readAllStandardOutput()).trimmed(), PrivateSoundServer::microphoneName());
}

TEST(PrivateSoundServerTest, TheDaemonItsFolderAndTheServerAddressEndWithTheObject)
{
    const QByteArray earlierServer = qgetenv("PULSE_SERVER");
    qint64 daemon = 0;
    QString runtimeFolder;
    {
        PrivateSoundServer server;
        ASSERT_TRUE(server.isRunning());
        EXPECT_EQ(qgetenv("PULSE_SERVER"), server.address().toUtf8());
        daemon = server.processId();
        runtimeFolder = server.runtimeFolder();
        // A pid of 0 or below would make the kill() further down address a group of processes
        // instead of the daemon.
        ASSERT_GT(daemon, 0);
        ASSERT_TRUE(QFileInfo::exists(runtimeFolder));
    }
    errno = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
    // existing, so ESRCH shows that the daemon was reaped as well as ended.
    EXPECT_EQ(::kill(static_cast<pid_t>(daemon), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(QFileInfo::exists(runtimeFolder));
    EXPECT_EQ(qgetenv("PULSE_SERVER"), earlierServer);
}

} // namespace
