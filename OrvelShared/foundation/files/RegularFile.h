#pragma once

#include <QString>

namespace orvel {

// Whether the path names a regular file, itself or through symbolic links:
// something that can be read to its end without waiting on another program
// or a device. Folders, pipes, sockets, devices and missing paths are not.
bool isRegularFile(const QString& path);

} // namespace orvel
