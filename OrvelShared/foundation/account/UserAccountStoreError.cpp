/*
 * Turns an account store error into an English sentence; a value outside the enum gives an empty
 * string.
 */
#include "OrvelShared/foundation/account/UserAccountStoreError.h"

namespace orvel {

QString localizedDescription(UserAccountStoreError error)
{
    switch (error) {
    case UserAccountStoreError::missingAuthToken:
        return QStringLiteral("You are not signed in: no account key is stored");
    }
    return {};
}

} // namespace orvel
