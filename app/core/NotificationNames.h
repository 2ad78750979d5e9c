#pragma once

#include <QString>

namespace orvel::NotificationNames {

// The application's own notifications on the default notification centre.
inline const QString oAuthDidReceiveToken = QStringLiteral("OAuthDidReceiveToken");
inline const QString hotKeysSettingsWereUpdated = QStringLiteral("hotKeysSettingsWereUpdated");
inline const QString screencastStarted = QStringLiteral("screencastStarted");
inline const QString screencastStopped = QStringLiteral("screencastStopped");
// A capture scene is on its way from the hot key (the screen is being read),
// came up from hidden, or went back to hidden (also when it never came up).
inline const QString captureSceneWillShow = QStringLiteral("captureSceneWillShow");
inline const QString captureSceneShown = QStringLiteral("captureSceneShown");
inline const QString captureSceneHidden = QStringLiteral("captureSceneHidden");
inline const QString didSelectEscapeHotKey = QStringLiteral("didSelectEscapeHotKey");
// The stored capture mode was set (InputSettingsService::captureModeType).
inline const QString captureModeChanged = QStringLiteral("captureModeChanged");
// The application's own area selection was made; the object is a
// Screenshots::Screenshot with the selection's rectangle in points.
inline const QString didCaptureScreenshot = QStringLiteral("didCaptureScreenshot");

} // namespace orvel::NotificationNames
