#include "app/shell/SharesNotTakenIn.h"

#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The log names every file an earlier run did not take in, with its folder;
// the notification names the first few by name and counts the rest; nothing
// left is told nowhere.
TEST(SharesNotTakenIn, TheLogNamesEveryFileAndTheNotificationTheFirstFewAndHowManyMore)
{
    const struct {
        QStringList files;
        const char* named;
    } cases[] = {
        {{}, nullptr},
        {{QStringLiteral("/home/ana/beach.png")}, "“beach.png”"},
        {{QStringLiteral("/home/ana/a.png"), QStringLiteral("/home/ana/b.png"), QStringLiteral("/home/ana/c.png"),
          QStringLiteral("/home/ana/d.png"), QStringLiteral("/home/ana/e.png")},
         "“a.png”, “b.png”, “c.png” and 2 more files"},
    };
    for (const auto& left : cases) {
        SCOPED_TRACE(left.files.join(u' ').toStdString());
        testing::RecordingLog log;
        testing::RecordingNotifications notifications;

        tellOfSharesNotTakenIn(left.files, log, notifications);

        if (!left.named) {
            EXPECT_TRUE(log.lines().isEmpty());
            EXPECT_TRUE(notifications.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(log.errors().size(), 1);
        for (const QString& file : left.files)
            EXPECT_TRUE(log.errors().first().contains(file)) << log.errors().first().toStdString();
        ASSERT_EQ(notifications.shown.size(), 1);
        EXPECT_EQ(notifications.shown.first().first, NotificationType::sharesNotTakenIn(QString::fromUtf8(left.named)));
        EXPECT_TRUE(notifications.shown.first().first.subtitle()->contains(QString::fromUtf8(left.named)));
    }
}

// One request's files that did not reach the library: one notification
// names the first few, each with its reason, and counts the rest; what the
// start left alone in the share folders is told the same way.
TEST(SharesNotTakenIn, OneNotificationNamesEachFileWithItsReasonAndCountsTheRest)
{
    const auto file = [](const char* name, const char* reason) {
        return SharedFileNotTaken{QStringLiteral("/home/ana/") + QLatin1String(name), QLatin1String(reason)};
    };
    const struct {
        QList<SharedFileNotTaken> files;
        const char* subtitle;
    } cases[] = {
        {{}, nullptr},
        {{file("a.png", "The disk is full")}, "“a.png” (The disk is full) did not reach the library."},
        {{file("a.png", "The disk is full"), file("pipe", "it isn't a regular file"), file("c.png", "The disk is full"),
          file("d.png", "The disk is full"), file("e.png", "The disk is full")},
         "“a.png” (The disk is full), “pipe” (it isn't a regular file), “c.png” (The disk is full) and 2 more files "
         "did not reach the library."},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.files.size());
        testing::RecordingNotifications notifications;

        tellOfSharesNotTaken(request.files, notifications);

        if (!request.subtitle) {
            EXPECT_TRUE(notifications.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(notifications.shown.size(), 1);
        EXPECT_EQ(notifications.shown.first().first.title(), QStringLiteral("Shared files not in the library"));
        EXPECT_EQ(notifications.shown.first().first.subtitle(), QString::fromUtf8(request.subtitle));
    }

    testing::RecordingNotifications notifications;
    tellOfShareItemsLeftAlone({QStringLiteral("\"/home/ana/.cache/orvel/share\": it is a link, which Orvel does not follow")},
                              notifications);
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_TRUE(notifications.shown.first().first.subtitle()->contains(
        QStringLiteral("It left these as they are: \"/home/ana/.cache/orvel/share\": it is a link, which Orvel does not follow.")));
}

} // namespace
} // namespace orvel
