#pragma once

#include <QByteArray>

namespace orvel {

// Writes all the bytes to the open file descriptor, continuing after
// interruptions and partial writes; whether all were written.
bool writeAll(int fileDescriptor, const QByteArray& bytes);

} // namespace orvel
