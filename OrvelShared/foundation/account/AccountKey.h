#pragma once

#include <QString>

namespace orvel {

// What an account key must be, wherever it comes from (the sign-in callback,
// the key file, the keyring): it goes into a header line of every request,
// where a control character would end the line and add lines of the sender's
// choosing, and where a key of megabytes would be refused by every server.
namespace AccountKey {

inline constexpr qsizetype maximumLength = 4096;

// Not empty, at most maximumLength characters, and no control character or
// line break of any kind.
bool isAcceptable(const QString& key);

} // namespace AccountKey

} // namespace orvel
