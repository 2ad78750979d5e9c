/*
 * Decides which web addresses the application talks to. An environment variable may replace a
 * built-in base URL, but only after acceptedBaseURL has checked and normalised it; otherwise the
 * built-in text is used as it stands. The two overridable values are cached at first use, and the
 * sign-in address is derived from the cached web base.
 */
#include "app/core/AppConstants.h"

#include "app/core/BuildConstants.h"

#include "Platform/network/LoopbackHost.h"

namespace orvel::AppConstants {

std::optional<QString> acceptedBaseURL(const QString& text)
{
    // Strict parsing makes malformed text invalid instead of having QUrl repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const bool secure = url.scheme() == QLatin1String("https");
    const bool loopback = url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
    if (!secure && !loopback)
        return std::nullopt;
    QString accepted = url.toString(QUrl::FullyEncoded);
    // Callers append paths that begin with a slash, so a path ending in "/api//" is cut to "/api"
    // here.
    while (accepted.endsWith(QLatin1Char('/')))
        accepted.chop(1);
    return accepted;
}

namespace {

// The variable's value when it is an acceptable base URL, else the built-in one.
QString overridableURL(const char* variable, const QString& builtIn)
{
    const QString override = qEnvironmentVariable(variable);
    // Unset and empty variables look alike here, and neither logs a warning.
    if (override.isEmpty())
        return builtIn;
    if (const std::optional<QString> accepted = acceptedBaseURL(override))
        return *accepted;
    qWarning("%s is ignored: only an absolute https URL (or http on the loopback host) is accepted", variable);
    return builtIn;
}

} // namespace

QString webViewerBaseURL()
{
    // Initialised once even with concurrent callers, so a refused value is warned about once.
    static const QString baseURL = overridableURL(baseURLVariable, QStringLiteral(ORVEL_WEB_VIEWER_BASE_URL));
    return baseURL;
}

QString contentHost()
{
    static const QString host = overridableURL(contentHostVariable, QStringLiteral(ORVEL_CONTENT_HOST));
    return host;
}

QUrl privacyPageURL()
{
    return QUrl(QStringLiteral(ORVEL_PRIVACY_PAGE_URL));
}

QUrl productPageURL()
{
    return QUrl(QStringLiteral(ORVEL_PRODUCT_PAGE_URL));
}

QUrl signInPageURL()
{
    return QUrl(webViewerBaseURL() + QStringLiteral("/redirect/"));
}

} // namespace orvel::AppConstants
