#pragma once

#include "app/shell/LaunchArguments.h"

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

    // Why the start given the arguments did not run, worded for what it was
    // given: a sign-in link that the instance did not take will not
    // complete; a request too large to hand over names its size (and, for
    // shared files, to share fewer at a time). Whether the server took the
    // notification.
    static bool tellNotTaken(const SingleInstanceError& error, const LaunchArguments& arguments);

private:
    static bool tellSignInLost(const QString& reason);
    static bool tellStartFailed(const SingleInstanceError& error);
    static bool tellTooLarge(const SingleInstanceError& error, const LaunchArguments& arguments);
    static bool tell(const QString& summary, const QString& body);
};

} // namespace orvel
