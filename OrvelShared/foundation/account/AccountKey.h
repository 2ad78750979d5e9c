#pragma once

#include <QString>

namespace orvel {

// What an account key must be, wherever it comes from (the sign-in callback,
// the key file, the keyring): it goes into a header line of every request,
// where a control character would end the line and add lines of the sender's
// choosing, and where a key of megabytes would be refused by every server.
// A key is a token: visible ASCII characters only, each one byte on the
// wire, so the length counts the bytes that are sent.
namespace AccountKey {

// Bytes, as sent.
inline constexpr qsizetype maximumLength = 4096;

// Not empty, at most maximumLength bytes, and only visible ASCII characters
// (no space, no control character, nothing beyond ASCII).
bool isAcceptable(const QString& key);

} // namespace AccountKey

} // namespace orvel
