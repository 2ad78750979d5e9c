/*
 * Reads the key from a sign-in's callback URL and times how long a started sign-in stays pending.
 */
#include "app/shell/SignInCallback.h"

#include "OrvelShared/foundation/account/AccountKey.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

namespace orvel {

std::optional<QString> SignInCallback::accountKey(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("orvel") || url.host() != QLatin1String("setup"))
        return std::nullopt;
    const std::optional<QHash<QString, QString>> parameters = queryParameters(url);
    if (!parameters || !parameters->contains(QStringLiteral("key")))
        return std::nullopt;
    const QString key = parameters->value(QStringLiteral("key"));
    return AccountKey::isAcceptable(key) ? key : QString();
}

bool PendingSignIn::isPending() const
{
    if (!m_startedAt)
        return false;
    const qint64 elapsed = m_startedAt->msecsTo(m_clock());
    // A clock set back makes the elapsed time negative, which ends the wait too. The limit itself
    // still counts: 900000 ms is pending, 900001 is not.
    return elapsed >= 0 && elapsed <= std::chrono::milliseconds(lifetime).count();
}

} // namespace orvel
