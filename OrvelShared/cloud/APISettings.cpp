/*
 * Parses the configured domain strictly on each call; an empty or malformed one gives none.
 */
#include "OrvelShared/cloud/APISettings.h"

namespace orvel {

std::optional<QUrl> APISettings::shareURLHost() const
{
    const QUrl url(m_domain, QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace orvel
