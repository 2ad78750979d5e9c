#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel::AppConstants {

// The environment variable that replaces the web base URL built in (for a
// staging service, or a test's loopback server).
inline constexpr char baseURLVariable[] = "ORVEL_BASE_API_URL";
// The environment variable that replaces the content host built in.
inline constexpr char contentHostVariable[] = "ORVEL_CONTENT_HOST";

// The web base of the cloud service: the value of ORVEL_BASE_API_URL when it
// is acceptable, otherwise the one built in. Fixed at first use. The API
// client and the sign-in page both use it.
QString webViewerBaseURL();
// The host that serves shared captures: the value of ORVEL_CONTENT_HOST when
// it is acceptable, otherwise the one built in. Fixed at first use.
QString contentHost();
QUrl privacyPageURL();
// The product's web page, opened from the settings.
QUrl productPageURL();
// webViewerBaseURL() followed by "/redirect/".
QUrl signInPageURL();

// The override, when the text is an absolute https URL, or an http URL on the
// loopback host; a trailing slash is dropped. Anything else is refused.
std::optional<QString> acceptedBaseURL(const QString& text);

} // namespace orvel::AppConstants
