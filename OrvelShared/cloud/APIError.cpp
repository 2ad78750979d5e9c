/*
 * Turns an APIError into one text to show, chosen by kind: the service's messages one per line, or
 * a sentence ending in the detail.
 */
#include "OrvelShared/cloud/APIError.h"

namespace orvel {

QString APIError::localizedDescription() const
{
    switch (kind) {
    case Kind::errors:
        return errors.join(QLatin1Char('\n'));
    case Kind::schemaMismatch:
        return QStringLiteral("The service's answer could not be read: %1").arg(detail);
    case Kind::invalidURL:
        return QStringLiteral("The address of the service is not valid: %1").arg(detail);
    }
    return detail;
}

} // namespace orvel
