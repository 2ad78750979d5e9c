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

} // namespace
} // namespace orvel
