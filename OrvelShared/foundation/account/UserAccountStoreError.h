#pragma once

#include <QString>

namespace orvel {

enum class UserAccountStoreError {
    // A request needs the account key and none is stored.
    missingAuthToken,
};

QString localizedDescription(UserAccountStoreError error);

} // namespace orvel
