/*
 * Tests which microphones CaptureDevicesManager lists and which it names as the default, first
 * against whatever inputs the machine has, then against a private sound server. listMicrophones
 * turns the two asynchronous answers into one Listing by running the event loop until both are in.
 * The server tests come in pairs: the DISABLED_ one holds the checks, and its namesake without the
 * prefix runs it in a child process.
 */
#include "app/recording/CaptureDevicesManager.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateSoundServer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace orvel;
using orvel::testing::processEventsUntil;

namespace {

struct Listing {
    std::optional<std::vector<CaptureDevice>> microphones;
    // The outer optional tells whether the answer has come, the inner one whether there is a
    // default, so "no default" differs from "not answered yet".
    std::optional<std::optional<CaptureDevice>> fallback;
    // Combined with every answer, so a single one off the main thread leaves it false.
    bool answeredOnMain = true;
};

Listing listMicrophones(CaptureDevicesManager& manager)
{
    Listing listing;
    manager.devices(CaptureDeviceType::audio, [&](const std::vector<CaptureDevice>& devices) {
        listing.answeredOnMain = listing.answeredOnMain && MainQueue::isMainThread();
        listing.microphones = devices;
    });
    manager.defaultDevice(CaptureDeviceType::audio, [&](const std::optional<CaptureDevice>& device) {
        listing.answeredOnMain = listing.answeredOnMain && MainQueue::isMainThread();
        listing.fallback = device;
    });
    // If an answer is still missing after ten seconds this fails without stopping the test, and
    // the listing is returned incomplete. Hence each caller asserts that both answers are there
    // before it dereferences them.
    EXPECT_TRUE(processEventsUntil([&] { return listing.microphones && listing.fallback; }, std::chrono::seconds(10)));
    return listing;
}

TEST(CaptureDevicesManagerTest, AnswersOnTheMainThreadWithWhatQtMultimediaLists)
{
    CaptureDevicesManager manager;
    const auto [microphones, fallback, onMain] = listMicrophones(manager);
    ASSERT_TRUE(microphones && fallback);
    EXPECT_TRUE(onMain);

    const QList<QAudioDevice> listed = QMediaDevices::audioInputs();
    ASSERT_EQ(microphones->size(), std::size_t(listed.size()));
    // Compared index by index, so the manager has to keep Qt's order as well as its devices.
    for (qsizetype index = 0; index < listed.size(); ++index)
        EXPECT_EQ((*microphones)[std::size_t(index)].uniqueID, QString::fromUtf8(listed[index].id()));
    // Without inputs the answer must be an explicit "none". With inputs it is only required to be
    // one of those listed, not a particular one.
    if (listed.isEmpty())
        EXPECT_EQ(*fallback, std::nullopt);
    else
        EXPECT_TRUE(std::find(microphones->begin(), microphones->end(), **fallback) != microphones->end());
}

// Run in a process of its own: Qt Multimedia connects to the sound server once
// per process, so the server is started before anything in the process lists
// devices.
TEST(CaptureDevicesManagerTest, DISABLED_ListsTheSoundServersMicrophoneAndTakesItAsTheDefault)
{
    // Declared before the manager, so the server is up before anything is listed and outlives the
    // manager.
    const orvel::testing::PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());

    CaptureDevicesManager manager;
    const auto [microphones, fallback, onMain] = listMicrophones(manager);
    ASSERT_TRUE(microphones && fallback);
    const QString expected = orvel::testing::PrivateSoundServer::microphoneName();
    EXPECT_TRUE(std::any_of(microphones->begin(), microphones->end(),
                            [&](const CaptureDevice& device) { return device.uniqueID == expected; }))
        << "the null sink's monitor is among the microphones";
    ASSERT_TRUE(fallback->has_value());
    EXPECT_EQ((*fallback)->uniqueID, expected) << "the server's default source is the default microphone";
}

// GoogleTest leaves out DISABLED_ tests in an ordinary run, so the checks above count only through
// this one, which names the test in full for the child.
TEST(CaptureDevicesManagerTest, ListsTheSoundServersMicrophoneAndTakesItAsTheDefault)
{
    orvel::testing::expectChildTestPasses(
        QStringLiteral("CaptureDevicesManagerTest.DISABLED_ListsTheSoundServersMicrophoneAndTakesItAsTheDefault"),
        QProcessEnvironment::systemEnvironment());
}

// The desktop's sound settings choose the default microphone on the sound
// server, also while the program runs; Qt Multimedia's own default is not
// that one. The default is named as the menu lists it. In a process of its
// own, as above.
TEST(CaptureDevicesManagerTest, DISABLED_TakesTheMicrophoneTheSoundServerHasForItsDefault)
{
    const orvel::testing::PrivateSoundServer server(std::nullopt, 440);
    ASSERT_TRUE(server.isRunning());

    CaptureDevicesManager manager;
    // Both sources are chosen in turn with the same manager, so a default remembered from the
    // first round would fail the second. Whichever source the server began with, at least one
    // round has to change it.
    for (const QString& chosen :
         {orvel::testing::PrivateSoundServer::blockSourceName(), orvel::testing::PrivateSoundServer::microphoneName()}) {
        SCOPED_TRACE(chosen.toStdString());
        QProcess choice;
        // Gives pactl the private server's environment, so that the choice is made on that server.
        choice.setProcessEnvironment(server.environment());
        choice.start(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), chosen});
        // The listing below asks for the default at once, so the change must be finished and have
        // succeeded by then.
        ASSERT_TRUE(choice.waitForFinished());
        ASSERT_EQ(choice.exitCode(), 0) << choice.readAllStandardError().toStdString();

        const auto [microphones, fallback, onMain] = listMicrophones(manager);
        ASSERT_TRUE(microphones && fallback && fallback->has_value());
        EXPECT_EQ((*fallback)->uniqueID, chosen);
        const auto listed = std::find(microphones->begin(), microphones->end(), **fallback);
        EXPECT_NE(listed, microphones->end()) << "the default is named as the menu lists it";
    }
}

// Has a child of its own, not shared with the earlier server test: each starts a different server,
// and a process connects to only one.
TEST(CaptureDevicesManagerTest, TakesTheMicrophoneTheSoundServerHasForItsDefault)
{
    orvel::testing::expectChildTestPasses(
        QStringLiteral("CaptureDevicesManagerTest.DISABLED_TakesTheMicrophoneTheSoundServerHasForItsDefault"),
        QProcessEnvironment::systemEnvironment());
}

} // namespace
