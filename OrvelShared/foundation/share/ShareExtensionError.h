#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"

#include <QString>

#include <variant>

namespace orvel {

enum class ShareExtensionError {
    urlToShareIsAbsent,
    cantGetSharedStorage,
    cantGetLocalCachesDirectoryURLs,
    cantGetImageData,
};

QString localizedDescription(ShareExtensionError error);

// Why a share request was cancelled: the intake's own reason or a failed copy.
using ShareFailure = std::variant<ShareExtensionError, FileSystemError>;

QString localizedDescription(const ShareFailure& failure);

} // namespace orvel
