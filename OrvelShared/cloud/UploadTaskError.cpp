#include "OrvelShared/cloud/UploadTaskError.h"

#include <QUrl>

namespace orvel {

namespace {

// A signed address carries its signature in the query, and may carry a user
// and password: what is told of it is where it leads.
QString addressWithoutSecrets(const QString& address)
{
    return QUrl(address).toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

QString UploadTaskError::localizedDescription() const
{
    switch (kind) {
    case Kind::unsupportedFormat:
        return QStringLiteral("The format %1 is not yet supported").arg(detail);
    case Kind::unsafeUploadAddress:
        return QStringLiteral("The upload address %1 is not a secure web address").arg(addressWithoutSecrets(detail));
    case Kind::unreadableFile:
        return QStringLiteral("The file %1 cannot be read").arg(detail);
    }
    return detail;
}

} // namespace orvel
