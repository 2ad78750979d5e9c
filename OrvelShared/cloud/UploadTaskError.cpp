#include "OrvelShared/cloud/UploadTaskError.h"

namespace orvel {

QString UploadTaskError::localizedDescription() const
{
    switch (kind) {
    case Kind::unsupportedFormat:
        return QStringLiteral("The format %1 is not yet supported").arg(detail);
    case Kind::unsafeUploadAddress:
        return QStringLiteral("The upload address %1 is not a secure web address").arg(detail);
    case Kind::unreadableFile:
        return QStringLiteral("The file %1 cannot be read").arg(detail);
    }
    return detail;
}

} // namespace orvel
