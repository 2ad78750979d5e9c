/*
 * Turns the reason a share request was cancelled into English text, whether it is the intake's own
 * error or a failed copy.
 */
#include "OrvelShared/foundation/share/ShareExtensionError.h"

namespace orvel {

QString localizedDescription(ShareExtensionError error)
{
    switch (error) {
    case ShareExtensionError::urlToShareIsAbsent:
        return QStringLiteral("Item's URL is absent");
    case ShareExtensionError::cantGetSharedStorage:
        return QStringLiteral("Can't get shared storage URL");
    case ShareExtensionError::cantGetLocalCachesDirectoryURLs:
        return QStringLiteral("Can't get local storage URL");
    case ShareExtensionError::cantGetImageData:
        return QStringLiteral("Can't get image data");
    }
    // Reached only by a value outside the enumerators; with no default label, the compiler can
    // warn when a new one has no text.
    return {};
}

QString localizedDescription(const ShareFailure& failure)
{
    if (const auto* own = std::get_if<ShareExtensionError>(&failure))
        return localizedDescription(*own);
    return std::get<FileSystemError>(failure).localizedDescription();
}

} // namespace orvel
