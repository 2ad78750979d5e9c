/*
 * Runs ImageDownloader against a loopback server and checks what its completions deliver: a
 * decoded image, raw bytes, a described failure or a cancel. Completions are expected on the main
 * thread, the same one that waits by running the event loop, so the outcomes are kept in plain
 * locals without a lock. The image helper serves the tests that decode; those about raw data call
 * downloadImageData themselves.
 */
#include "OrvelShared/cloud/ImageDownloader.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class ImageDownloaderTest : public ::testing::Test {
protected:
    Result<QImage, DownloadError> image()
    {
        std::optional<Result<QImage, DownloadError>> outcome;
        downloader.downloadImage(QUrl(server.baseURL() + QStringLiteral("/i.png")), [&](Result<QImage, DownloadError> result) {
            // Has to be asked inside the completion; after the wait it would only tell which
            // thread the test runs on.
            onMainThread = MainQueue::isMainThread();
            outcome.emplace(std::move(result));
        });
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }, 10s));
        // If no completion came in time, a default URLError stands for the result, so the caller's
        // checks fail without reading an empty optional.
        return outcome.value_or(Result<QImage, DownloadError>::failure(URLError{}));
    }

    orvel::testing::LoopbackHttpServer server;
    ImageDownloader downloader;
    bool onMainThread = false;
};

} // namespace

TEST_F(ImageDownloaderTest, AnImageArrivesOnTheMainThreadFromAPlainGet)
{
    server.answer(200, orvel::testing::pngBytes(QSize(3, 2), Qt::red));
    const auto outcome = image();
    ASSERT_TRUE(outcome.isSuccess());
    // Width and height differ, so swapping them would show.
    EXPECT_EQ(outcome.value().size(), QSize(3, 2));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(server.requests().first().headers.contains("authorization"));
}

TEST_F(ImageDownloaderTest, FailuresDescribeThemselves)
{
    struct Case {
        int status;
        QByteArray body;
        QString description;
    };
    // 404 fails on its status, whatever the body. The two 200 answers pass that step and fail in
    // decoding, one with no bytes and one with HTML.
    for (const Case& example : {Case{404, "missing", QStringLiteral("Bad response. Status code is 404")},
                                Case{200, "", QStringLiteral("Data isn't image")},
                                Case{200, "<html></html>", QStringLiteral("Data isn't image")}}) {
        server.answer(example.status, example.body);
        const auto outcome = image();
        ASSERT_TRUE(outcome.isFailure()) << example.status;
        EXPECT_EQ(localizedDescription(outcome.error()), example.description);
    }
}

TEST_F(ImageDownloaderTest, EmptyBytesAreStillData)
{
    // The same answer is a failure in the test above, where an image is asked for. Raw data is not
    // decoded, so here zero bytes are a success.
    server.answer(200, "");
    std::optional<Result<QByteArray, DownloadError>> outcome;
    downloader.downloadImageData(QUrl(server.baseURL()), [&](Result<QByteArray, DownloadError> result) { outcome.emplace(result); });
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }, 10s));
    ASSERT_TRUE(outcome->isSuccess());
    EXPECT_TRUE(outcome->value().isEmpty());
}

TEST_F(ImageDownloaderTest, ACancelArrivesOnTheMainThread)
{
    // With answers held back, the request is still open when it is cancelled.
    server.holdAnswers();
    std::optional<Result<QByteArray, DownloadError>> outcome;
    const RequestHandle handle = downloader.downloadImageData(QUrl(server.baseURL()), [&](Result<QByteArray, DownloadError> result) {
        onMainThread = MainQueue::isMainThread();
        outcome.emplace(result);
    });
    // The cancel waits until the request has reached the server, so it meets a download under way.
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return server.requests().size() == 1; }, 10s));
    handle.cancel();
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }, 10s));
    // A cancel is reported through the completion as a failure, so a caller that waits for an
    // outcome still gets one.
    EXPECT_EQ(localizedDescription(outcome->error()), QStringLiteral("Request is cancelled"));
    EXPECT_TRUE(onMainThread);
    server.releaseAnswers();
}
