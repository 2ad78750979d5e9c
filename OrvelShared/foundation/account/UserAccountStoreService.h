#pragma once

#include "OrvelShared/foundation/account/User.h"

#include <QString>

#include <optional>

namespace orvel {

// What the system keeps about the signed-in account between launches.
class UserAccountStoreService {
public:
    // Posted on the main thread when the key of the last session arrives
    // after the start went on signed out: the program is now signed in.
    static inline const QString keyRestoredLateNotification = QStringLiteral("AccountKeyRestoredLate");

    virtual ~UserAccountStoreService() = default;

    virtual bool isLoggedIn() const = 0;
    virtual std::optional<User> currentUser() const = 0;
    virtual bool finishedTutorial() const = 0;
    virtual void setFinishedTutorial(bool finished) = 0;
    // Safe to read from any thread.
    virtual std::optional<QString> authToken() const = 0;
    virtual void login(const QString& key) = 0;
    virtual void logout() = 0;
};

} // namespace orvel
