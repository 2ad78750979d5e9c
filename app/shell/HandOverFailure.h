#pragma once

#include "Platform/instance/SingleInstance.h"

#include <QString>

#include <chrono>

namespace orvel {

// A start whose request the running instance did not take (it hangs, or is
// still ending). Such a start is often made by a program that shows nobody
// what it writes (the browser's sign-in link, a menu's entry, a file
// manager's "send to"), so a desktop notification tells the user too. Waits
// for the notification server's answer, up to the bound. Main thread, with
// the application object made.
class HandOverFailure {
public:
    static constexpr std::chrono::seconds notificationBound{5};

    HandOverFailure() = delete;

    // A sign-in link: the sign-in will not complete. Whether the server took
    // the notification.
    static bool tellSignInLost(const QString& reason);
    // Any other start: why it did not run. Whether the server took the notification.
    static bool tellStartFailed(const SingleInstanceError& error);

private:
    static bool tell(const QString& summary, const QString& body);
};

} // namespace orvel
