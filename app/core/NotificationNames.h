#pragma once

#include <QString>

namespace orvel::NotificationNames {

// The application's own notifications on the default notification centre.
inline const QString oAuthDidReceiveToken = QStringLiteral("OAuthDidReceiveToken");
inline const QString hotKeysSettingsWereUpdated = QStringLiteral("hotKeysSettingsWereUpdated");
inline const QString screencastStarted = QStringLiteral("screencastStarted");
inline const QString screencastStopped = QStringLiteral("screencastStopped");
inline const QString didSelectEscapeHotKey = QStringLiteral("didSelectEscapeHotKey");

} // namespace orvel::NotificationNames
