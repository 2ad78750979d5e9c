/*
 * Checks how share addresses are put together from a configured domain and the content hash of a
 * capture file. Each test registers settings for a domain in the process-wide service container,
 * then creates a helper, then asks it for the addresses of captures in a temporary folder. The
 * container is shared state, so it is emptied before a domain is registered and again after each
 * test. The last test covers the callback variant, which answers on a thread pool and depends on
 * the helper's lifetime.
 */
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"

#include "Platform/container/ServiceContainer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <thread>

using namespace orvel;

namespace {

class ShareURLHelperTest : public ::testing::Test {
protected:
    void useDomain(const QString& domain)
    {
        // Emptying the container first lets one test switch domains halfway through.
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerService<APISettingsService>(
            QStringLiteral("apiSettingsService"), [domain] { return std::make_shared<APISettings>(domain); });
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    QUrl writeCapture(const QString& name)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        // The bytes are the same for every file, so two captures differ only in their names; the
        // same-content test rests on this.
        file.write("capture bytes");
        return QUrl::fromLocalFile(file.fileName());
    }

    QString hashOf(const ScreenCapture& capture) const { return capture.hashValue().value_or(QString()); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ShareURLHelperTest, NamesTheThreeAddressesAfterTheContentHash)
{
    useDomain(QStringLiteral("https://share.example/"));
    const ShareURLHelper helper;
    const Screencast movie(writeCapture(QStringLiteral("Screen Cast 1.mp4")));
    const QString hash = hashOf(movie);
    // hashOf() turns a missing hash into an empty string, so the length is checked before the
    // addresses are built from it.
    ASSERT_EQ(hash.size(), 32);

    EXPECT_EQ(helper.generateShareURL(movie), QUrl(QStringLiteral("https://share.example/") + hash + QStringLiteral(".mp4")));
    EXPECT_EQ(helper.generateHTMLShareURL(movie), QUrl(QStringLiteral("https://share.example/v") + hash + QStringLiteral(".mp4")));
    // The domain already ends in a slash and the thumbnail path adds its own, hence the two
    // slashes. The extension is .png although the capture is an .mp4.
    EXPECT_EQ(helper.generateThumbnailShareURL(movie), QUrl(QStringLiteral("https://share.example//") + hash + QStringLiteral(".png")))
        << "the thumbnail joins the domain as text";
}

TEST_F(ShareURLHelperTest, SameContentGivesTheSameAddress)
{
    useDomain(QStringLiteral("https://share.example"));
    const ShareURLHelper helper;
    const Screenshot first(writeCapture(QStringLiteral("a.png")));
    const Screenshot second(writeCapture(QStringLiteral("b.png")));
    EXPECT_EQ(helper.generateShareURL(first), helper.generateShareURL(second));
    // Here the domain has no trailing slash, yet one slash still separates host and hash.
    EXPECT_EQ(helper.generateShareURL(first)->toString(), QStringLiteral("https://share.example/") + hashOf(first) + QStringLiteral(".png"));
}

TEST_F(ShareURLHelperTest, WithoutAHostOrAReadableFileThereIsNoAddress)
{
    useDomain(QString());
    const ShareURLHelper helper;
    const Screenshot readable(writeCapture(QStringLiteral("a.png")));
    EXPECT_EQ(helper.generateShareURL(readable), std::nullopt);
    EXPECT_EQ(helper.generateHTMLShareURL(readable), std::nullopt);

    useDomain(QStringLiteral("https://share.example"));
    // A second helper is made after the switch, so that it is constructed with the new domain
    // registered.
    const ShareURLHelper configured;
    const Screenshot missing(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png"))));
    EXPECT_EQ(configured.generateShareURL(missing), std::nullopt);
    EXPECT_EQ(configured.generateThumbnailShareURL(missing), std::nullopt);
}

TEST_F(ShareURLHelperTest, TheAsynchronousAddressIsMadeOnTheGivenQueueWhileTheHelperLives)
{
    useDomain(QStringLiteral("https://share.example"));
    auto helper = std::make_shared<ShareURLHelper>();
    const auto shot = std::make_shared<Screenshot>(writeCapture(QStringLiteral("a.png")));
    QThreadPool queue;
    // With one thread the tasks run one after another, so a single waiting task later holds up the
    // whole queue.
    queue.setMaxThreadCount(1);

    std::promise<std::pair<std::optional<QUrl>, std::thread::id>> answered;
    helper->getShareURL(shot, queue, [&answered](std::optional<QUrl> url) { answered.set_value({url, std::this_thread::get_id()}); });
    const auto [url, thread] = answered.get_future().get();
    EXPECT_EQ(url, helper->generateShareURL(*shot));
    EXPECT_NE(thread, std::this_thread::get_id());

    // The queue's one thread is busy while the helper goes away.
    std::promise<void> busy;
    queue.start([held = busy.get_future().share()] { held.wait(); });
    std::atomic<bool> called = false;
    helper->getShareURL(shot, queue, [&called](std::optional<QUrl>) { called = true; });
    // The order matters: the request is queued behind the waiting task, and the helper is released
    // before that task may end. A request that kept the helper alive would still call back.
    helper.reset();
    busy.set_value();
    // Once this returns the request has had its turn, so an unset flag means it was dropped and is
    // not merely late.
    queue.waitForDone();
    EXPECT_FALSE(called);
}
