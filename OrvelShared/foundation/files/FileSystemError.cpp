#include "OrvelShared/foundation/files/FileSystemError.h"

#include <cstring>

namespace orvel {

FileSystemError FileSystemError::fromErrno(int errorNumber, const QString& action)
{
    return FileSystemError{QStringLiteral("%1: %2").arg(action, QString::fromLocal8Bit(std::strerror(errorNumber)))};
}

} // namespace orvel
