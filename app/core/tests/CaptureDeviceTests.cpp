#include "app/core/settings/CaptureDevice.h"
#include "app/core/tests/TestPrinters.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/testing/PrivateSoundServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

bool isMapped(const char* fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

// Waits until the work queued on the listing thread before now has ended.
void waitForListingThread()
{
    std::promise<void> reached;
    CaptureDevice::onListingThread([&reached] { reached.set_value(); });
    ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

// Qt Multimedia maps thirteen libraries; a process that never lists a device
// maps none of them, and the first listing brings them in with its module.
// Run in a process of its own, which has listed nothing yet; its sound server
// is started before Qt Multimedia first connects, which it does once per
// process.
TEST(CaptureDeviceTest, DISABLED_QtMultimediaIsLoadedWithTheFirstListingAndFindsTheChosenMicrophone)
{
    const orvel::testing::PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    const QString microphone = orvel::testing::PrivateSoundServer::microphoneName();
    ASSERT_FALSE(isMapped("libQt6Multimedia"));
    ASSERT_FALSE(isMapped("OrvelCaptureDeviceListing.so"));

    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::audio, microphone), std::nullopt)
        << "nothing is attached before the first listing has ended";
    waitForListingThread();

    EXPECT_TRUE(isMapped("libQt6Multimedia"));
    EXPECT_TRUE(isMapped("OrvelCaptureDeviceListing.so"));
    const std::optional<CaptureDevice> attached = CaptureDevice::attached(CaptureDeviceType::audio, microphone);
    ASSERT_TRUE(attached.has_value()) << "the server's microphone is in the latest listing";
    EXPECT_EQ(attached->uniqueID, microphone);
    EXPECT_FALSE(attached->name.isEmpty());
    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::audio, QStringLiteral("alsa_input.unplugged")), std::nullopt);
    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::video, microphone), std::nullopt)
        << "a microphone is no camera";
}

TEST(CaptureDeviceTest, QtMultimediaIsLoadedWithTheFirstListingAndFindsTheChosenMicrophone)
{
    orvel::testing::expectChildTestPasses(
        QStringLiteral("CaptureDeviceTest.DISABLED_QtMultimediaIsLoadedWithTheFirstListingAndFindsTheChosenMicrophone"),
        QProcessEnvironment::systemEnvironment());
}

// A fresh start lists nothing until a device is asked for: the default
// microphone that the toolbar's key switches on reads back as attached at
// once, as the recording reads it, not only once a later listing has ended.
// In a process of its own, which has listed nothing yet.
TEST(CaptureDeviceTest, DISABLED_TheDefaultDeviceTakenOnAFreshStartIsAttachedAtOnce)
{
    const orvel::testing::PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    std::promise<std::optional<CaptureDevice>> taken;
    CaptureDevice::onListingThread([&taken] { taken.set_value(CaptureDevice::systemDefault(CaptureDeviceType::audio)); });
    auto future = taken.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const std::optional<CaptureDevice> microphone = future.get();
    ASSERT_TRUE(microphone.has_value());
    EXPECT_EQ(microphone->uniqueID, orvel::testing::PrivateSoundServer::microphoneName());

    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::audio, microphone->uniqueID), microphone);
}

TEST(CaptureDeviceTest, TheDefaultDeviceTakenOnAFreshStartIsAttachedAtOnce)
{
    orvel::testing::expectChildTestPasses(
        QStringLiteral("CaptureDeviceTest.DISABLED_TheDefaultDeviceTakenOnAFreshStartIsAttachedAtOnce"),
        QProcessEnvironment::systemEnvironment());
}

// The sound server's default microphone stands for whichever microphone the
// server has. Before any listing it reads as attached, as the microphone key
// switches it on before a slow server answers; once a listing has ended, only
// while the server has a microphone: a choice kept from an earlier run reads
// as no microphone when no sound server runs. In a process of its own for
// each, as above.
TEST(CaptureDeviceTest, DISABLED_TheServersDefaultMicrophoneIsAttachedWhileTheServerHasAMicrophone)
{
    std::optional<orvel::testing::PrivateSoundServer> server;
    if (qEnvironmentVariableIsSet("ORVEL_TEST_SOUND_SERVER_RUNS")) {
        server.emplace();
        ASSERT_TRUE(server->isRunning());
    }
    const CaptureDevice serverDefault = CaptureDevice::soundServerDefaultMicrophone();
    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::audio, serverDefault.uniqueID), serverDefault)
        << "before the first listing";
    waitForListingThread();
    EXPECT_EQ(CaptureDevice::attached(CaptureDeviceType::audio, serverDefault.uniqueID),
              server ? std::optional(serverDefault) : std::nullopt);
}

TEST(CaptureDeviceTest, TheServersDefaultMicrophoneIsAttachedWhileTheServerHasAMicrophone)
{
    // A server named where none listens, so that nothing looks for another
    // server or starts one.
    const QTemporaryDir nowhere;
    for (const bool serverRuns : {true, false}) {
        SCOPED_TRACE(serverRuns ? "a sound server" : "no sound server");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (serverRuns) {
            environment.insert(QStringLiteral("ORVEL_TEST_SOUND_SERVER_RUNS"), QStringLiteral("1"));
        } else {
            environment.insert(QStringLiteral("PULSE_SERVER"),
                               QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("native")));
        }
        orvel::testing::expectChildTestPasses(
            QStringLiteral("CaptureDeviceTest.DISABLED_TheServersDefaultMicrophoneIsAttachedWhileTheServerHasAMicrophone"),
            environment);
    }
}

} // namespace
