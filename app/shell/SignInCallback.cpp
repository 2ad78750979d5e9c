#include "app/shell/SignInCallback.h"

#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <algorithm>

namespace orvel {

std::optional<QString> SignInCallback::accountKey(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("orvel") || url.host() != QLatin1String("setup"))
        return std::nullopt;
    const std::optional<QHash<QString, QString>> parameters = queryParameters(url);
    if (!parameters || !parameters->contains(QStringLiteral("key")))
        return std::nullopt;
    const QString key = parameters->value(QStringLiteral("key"));
    // The key goes into a header line of every request: a line break in it
    // would add header lines of the sender's choosing.
    const bool hasControlCharacter = std::any_of(key.begin(), key.end(), [](QChar character) {
        return character.unicode() < 0x20 || character.unicode() == 0x7f;
    });
    return hasControlCharacter ? QString() : key;
}

bool PendingSignIn::isPending() const
{
    if (!m_startedAt)
        return false;
    const qint64 elapsed = m_startedAt->msecsTo(m_clock());
    return elapsed >= 0 && elapsed <= std::chrono::milliseconds(lifetime).count();
}

} // namespace orvel
