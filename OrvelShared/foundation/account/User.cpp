/*
 * Decides whether an e-mail address is internal by comparing the text after its last at sign with
 * the domain list set at build time.
 */
#include "OrvelShared/foundation/account/User.h"

#include <QStringList>

namespace orvel {

namespace {

// Set at build time (ORVEL_INTERNAL_MAIL_DOMAIN).
const QStringList internalMailDomains{QStringLiteral(ORVEL_INTERNAL_MAIL_DOMAIN)};

} // namespace

std::optional<bool> User::isInternal() const
{
    const QStringList pieces = email.split(QLatin1Char('@'));
    if (pieces.isEmpty())
        return std::nullopt;
    return internalMailDomains.contains(pieces.last(), Qt::CaseSensitive);
}

} // namespace orvel
