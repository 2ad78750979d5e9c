#pragma once

#include <QString>

#include <chrono>

namespace orvel {

// A start that carried a sign-in link the running instance did not take:
// such a start is made by the browser, which shows nobody what it writes, so
// a desktop notification tells the user that the sign-in will not complete.
// Waits for the notification server's answer, up to the bound. Main thread,
// with the application object made.
class HandOverFailure {
public:
    static constexpr std::chrono::seconds notificationBound{5};

    HandOverFailure() = delete;

    // Whether the server took the notification.
    static bool tellSignInLost(const QString& reason);
};

} // namespace orvel
