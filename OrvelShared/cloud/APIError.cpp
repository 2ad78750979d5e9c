#include "OrvelShared/cloud/APIError.h"

#include "OrvelShared/foundation/account/UserAccountStoreError.h"

namespace orvel {

APIError APIError::missingAuthToken()
{
    return {Kind::missingAuthToken, {}, 0};
}

QString APIError::localizedDescription() const
{
    switch (kind) {
    case Kind::missingAuthToken:
        return orvel::localizedDescription(UserAccountStoreError::missingAuthToken);
    case Kind::invalidURL:
        return QStringLiteral("The address of the service is not valid: %1").arg(detail);
    case Kind::transport:
        return detail;
    case Kind::httpStatus:
        return QStringLiteral("The service answered with status %1").arg(statusCode);
    case Kind::decoding:
        return QStringLiteral("The service's answer could not be read: %1").arg(detail);
    }
    return detail;
}

} // namespace orvel
