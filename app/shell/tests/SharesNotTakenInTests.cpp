#include "app/shell/SharesNotTakenIn.h"

#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"

#include <QTemporaryDir>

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
          QStringLiteral("/home/ana/d.png")},
         "“a.png”, “b.png”, “c.png” and 1 more file"},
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
}

// A share whose files were refused is told by the notification that names
// them, after the intake's log lines that gave each reason: no error line of
// its own ("Item's URL is absent"). A failure that names no file is the log's.
TEST(SharesNotTakenIn, AShareThatNamesItsFilesNotTakenLogsNoErrorOfItsOwn)
{
    const SharedFileNotTaken pipe{QStringLiteral("/home/ana/pipe"), QStringLiteral("it isn't a regular file")};
    const struct {
        const char* what;
        ShareRequest::Outcome outcome;
        int errors;
        int notifications;
    } cases[] = {
        {"taken", {std::nullopt, {}}, 0, 0},
        {"each file refused", {ShareFailure(ShareExtensionError::urlToShareIsAbsent), {pipe}}, 0, 1},
        {"one file refused", {ShareFailure(FileSystemError{QStringLiteral("Can't copy")}), {pipe}}, 0, 1},
        {"no file named", {ShareFailure(FileSystemError{QStringLiteral("Orvel ended before it took in 2 staged files")}), {}}, 1, 0},
    };
    for (const auto& share : cases) {
        SCOPED_TRACE(share.what);
        testing::RecordingLog log;
        testing::RecordingNotifications notifications;

        tellOfShareOutcome(share.outcome, log, notifications);

        EXPECT_EQ(log.errors().size(), share.errors) << log.errors().join(u'\n').toStdString();
        EXPECT_EQ(notifications.shown.size(), share.notifications);
    }
}

// What a start left alone in the share folders is told once: later starts
// that find it still there say nothing of it, one that finds something new
// names only that, and one gone and come back again is new.
TEST(SharesNotTakenIn, WhatTheStartLeftAloneIsToldOnceWhileItStays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults settings(folder.filePath(QStringLiteral("settings.json")));
    const QString link = QStringLiteral("\"/home/ana/.cache/orvel/share/left\": it is a link, which Orvel does not follow");
    const QString pipe = QStringLiteral("\"/home/ana/.cache/orvel/share/fifo\": it is a pipe, not a file");
    const struct {
        QStringList leftAlone;
        const char* told;
    } starts[] = {
        {{link}, "It left these as they are: \"/home/ana/.cache/orvel/share/left\": it is a link, which Orvel does not follow."},
        {{link}, nullptr},
        {{link, pipe}, "It left these as they are: \"/home/ana/.cache/orvel/share/fifo\": it is a pipe, not a file."},
        {{pipe, link}, nullptr},
        {{}, nullptr},
        {{link}, "It left these as they are: \"/home/ana/.cache/orvel/share/left\": it is a link, which Orvel does not follow."},
    };
    int start = 0;
    for (const auto& found : starts) {
        SCOPED_TRACE(++start);
        testing::RecordingNotifications notifications;

        tellOfShareItemsLeftAlone(found.leftAlone, settings, notifications);

        if (!found.told) {
            EXPECT_TRUE(notifications.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(notifications.shown.size(), 1);
        EXPECT_TRUE(notifications.shown.first().first.subtitle()->contains(QString::fromUtf8(found.told)))
            << notifications.shown.first().first.subtitle()->toStdString();
    }
}

} // namespace
} // namespace orvel
