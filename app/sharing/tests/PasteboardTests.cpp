/*
 * Checks what PasteboardHelper leaves on the QClipboard after copying links, files or an image,
 * and after taking a link back. The fixture puts recorders for the log and analytics into the
 * shared container and gives the clipboard a known text; both outlive a test, so SetUp resets
 * them. Each test then drives the helper and reads the clipboard back through Qt. The image test
 * also compares the recorders with the result the helper reported.
 */
#include "app/sharing/PasteboardHelper.h"

#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class PasteboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helper member is constructed before SetUp runs, so it can meet these recorders only
        // by looking the services up when it is used.
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
        // Latency marks are logged in debug runs only.
        qputenv("ORVEL_DEBUG", "1");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The mime data belongs to the clipboard and may go away when its content changes, so fetch it
    // anew for each check instead of keeping the reference.
    static const QMimeData& clipboard() { return *QGuiApplication::clipboard()->mimeData(); }

    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    PasteboardHelper m_pasteboard;
};

TEST_F(PasteboardTest, LinksAreOneTextOneLinkALine)
{
    ASSERT_TRUE(m_pasteboard.copy({QUrl(QStringLiteral("https://host/a.png")), QUrl(QStringLiteral("https://host/vb.mp4"))}));

    EXPECT_EQ(clipboard().text(), QStringLiteral("https://host/a.png\nhttps://host/vb.mp4"));
    EXPECT_FALSE(clipboard().hasUrls()) << "a link is no file to paste";
}

TEST_F(PasteboardTest, FilesArePastedAsFilesOrAsTheirPaths)
{
    // The space in the first name tells the forms apart: the file list carries it as %20, while
    // the plain text shows the local path unescaped.
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/library/a b.png")),
                            QUrl::fromLocalFile(QStringLiteral("/library/c.mp4"))};

    ASSERT_TRUE(m_pasteboard.copy(files));

    EXPECT_EQ(clipboard().urls(), files);
    EXPECT_EQ(clipboard().data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///library/a%20b.png\nfile:///library/c.mp4"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("/library/a b.png\n/library/c.mp4"));
}

TEST_F(PasteboardTest, NothingToCopyLeavesTheClipboardAlone)
{
    EXPECT_FALSE(m_pasteboard.copy(QList<QUrl>{}));
    EXPECT_EQ(clipboard().text(), QStringLiteral("before"));
}

// The link of an upload that failed leaves the clipboard; the links of the
// other captures copied with it stay, and what the user copied since is theirs.
TEST_F(PasteboardTest, ALinkTakenBackLeavesTheOtherLinksAndAnythingCopiedSince)
{
    const QUrl first(QStringLiteral("https://host/a.png"));
    const QUrl failed(QStringLiteral("https://host/vb.mp4"));
    const QUrl last(QStringLiteral("https://host/c.gif"));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/library/vb.mp4"));
    // clearIfHolding has to return takenBack and leave the text in left; copiedSince without a
    // value means that nothing replaced the copied list.
    const struct {
        const char* name;
        QList<QUrl> copied;
        std::optional<QString> copiedSince;
        QUrl taken;
        bool takenBack;
        QString left;
    } cases[] = {
        {"the only link", {failed}, std::nullopt, failed, true, QString()},
        {"among others", {first, failed, last}, std::nullopt, failed, true,
         QStringLiteral("https://host/a.png\nhttps://host/c.gif")},
        {"not among them", {first, last}, std::nullopt, failed, false,
         QStringLiteral("https://host/a.png\nhttps://host/c.gif")},
        {"the user copied since", {first, failed}, QStringLiteral("the user's own text"), failed, false,
         QStringLiteral("the user's own text")},
        {"a file, not a link", {file}, std::nullopt, file, false, QStringLiteral("/library/vb.mp4")},
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(m_pasteboard.copy(testCase.copied)) << testCase.name;
        if (testCase.copiedSince)
            QGuiApplication::clipboard()->setText(*testCase.copiedSince);

        // In the row "among others", three lines lose the middle one, and a.png and c.gif end up
        // joined by a single newline. The file row expects false even though that very URL was
        // copied.
        EXPECT_EQ(m_pasteboard.clearIfHolding({testCase.taken}), testCase.takenBack) << testCase.name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), testCase.left) << testCase.name;
    }
}

// Only an image the clipboard took counts as copied: the latency mark, the
// analytics and the callers' "copied" notifications follow it.
TEST_F(PasteboardTest, AnImageCopyReportsWhetherTheClipboardTookIt)
{
    const struct {
        const char* name;
        QImage image;
        bool copied;
    } cases[] = {
        {"an image", QImage(8, 8, QImage::Format_RGB32), true},
        {"a null image", QImage(), false},
    };
    for (const auto& testCase : cases) {
        // The rows share one fixture: without this the event of the first row would still be
        // counted in the null image row, which expects 0.
        m_analytics->events.clear();
        // Replaces the image left by the row before, which would otherwise make hasImage true for
        // the null image.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const qsizetype linesBefore = m_log->lines().size();
        std::optional<bool> reported;
        // The result is read as soon as copy returns, so the completion has to run within the
        // call; otherwise reported stays empty and equals neither true nor false.
        m_pasteboard.copy(testCase.image, [&](bool copied) { reported = copied; });
        const bool marked = m_log->lines().mid(linesBefore).join(' ').contains(QStringLiteral("latency imageOnClipboard"));

        EXPECT_EQ(reported, testCase.copied) << testCase.name;
        EXPECT_EQ(clipboard().hasImage(), testCase.copied) << testCase.name;
        EXPECT_EQ(m_analytics->count(ActionType::copyScreenshot), testCase.copied ? 1 : 0) << testCase.name;
        EXPECT_EQ(marked, testCase.copied) << testCase.name;
    }
}

} // namespace
} // namespace orvel
