#pragma once

#include <QString>

#include <QtGlobal>

namespace orvel {

// The module that talks to the desktop's Secret Service through QtKeychain,
// loaded on the first keyring request, so that the keyring library is not
// mapped and relocated at every start. Each entry point runs one request on
// the calling thread, which needs an event loop of Qt's to run there, for at
// most the time limit in milliseconds; a request still waiting then is left
// to end by itself and counts as no answer.
namespace SecretServiceModule {

inline constexpr const char* fileName = "OrvelSecretService.so";

// bool (service, key, time limit, secret): fills secret when the service
// answered with one; false when it did not answer, failed or holds none.
inline constexpr const char* readSecret = "orvelReadSecret";
using ReadSecret = bool(const QString& service, const QString& key, qint64 timeLimitMs, QString* secret);

// bool (service, key, secret, time limit): whether the service stored it;
// false, without asking it to, when it has no default keyring, whose creation
// would prompt for a password.
inline constexpr const char* writeSecret = "orvelWriteSecret";
using WriteSecret = bool(const QString& service, const QString& key, const QString& secret, qint64 timeLimitMs);

// bool (service, key, time limit): whether the service removed it.
inline constexpr const char* deleteSecret = "orvelDeleteSecret";
using DeleteSecret = bool(const QString& service, const QString& key, qint64 timeLimitMs);

} // namespace SecretServiceModule

} // namespace orvel
