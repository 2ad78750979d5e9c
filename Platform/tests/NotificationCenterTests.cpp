/*
 * Checks that a posted notification reaches just the observers registered under its name, with its
 * object and user info intact, and that an observer lives no longer than the Cancellable that
 * addObserver returns.
 */
#include "Platform/notifications/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(NotificationCenter, DeliversNameObjectAndUserInfoToObserversOfThatNameOnly)
{
    NotificationCenter center;
    std::vector<Notification> received;
    Cancellable observer = center.addObserver(QStringLiteral("didCaptureScreenshot"),
                                              [&](const Notification& notification) { received.push_back(notification); });
    // Posted while an observer is registered under another name, so the size check below also
    // shows that this one was not delivered.
    center.post(QStringLiteral("screencastStarted"));
    center.post(QStringLiteral("didCaptureScreenshot"), QStringLiteral("/tmp/a.png"), {{QStringLiteral("fileURL"), QStringLiteral("/tmp/a.png")}});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, QStringLiteral("didCaptureScreenshot"));
    EXPECT_EQ(received[0].object.toString(), QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(received[0].userInfo.value(QStringLiteral("fileURL")).toString(), QStringLiteral("/tmp/a.png"));
}

TEST(NotificationCenter, AnObserverStopsWithItsCancellable)
{
    NotificationCenter center;
    int count = 0;
    {
        Cancellable observer = center.addObserver(QStringLiteral("hotKeysSettingsWereUpdated"), [&](const Notification&) { ++count; });
        center.post(QStringLiteral("hotKeysSettingsWereUpdated"));
    }
    // The Cancellable went with the inner scope, so this second post must leave the count at 1.
    center.post(QStringLiteral("hotKeysSettingsWereUpdated"));
    EXPECT_EQ(count, 1);
}
