#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <QString>

#include <array>

namespace orvel {

// The errors of sharing, raised by the upload and delete tasks and the share
// manager. The raw values are the case names.
enum class ShareServiceError {
    screencastThumbnailError,
    screencastHTMLDataError,
    failedUpload,
    shareURLisAbsent,
    cantGetUploadFileSize,
    failedDeleteOperation,
};

template<>
struct RawValues<ShareServiceError> {
    static constexpr std::array<std::pair<ShareServiceError, std::string_view>, 6> table{{
        {ShareServiceError::screencastThumbnailError, "screencastThumbnailError"},
        {ShareServiceError::screencastHTMLDataError, "screencastHTMLDataError"},
        {ShareServiceError::failedUpload, "failedUpload"},
        {ShareServiceError::shareURLisAbsent, "shareURLisAbsent"},
        {ShareServiceError::cantGetUploadFileSize, "cantGetUploadFileSize"},
        {ShareServiceError::failedDeleteOperation, "failedDeleteOperation"},
    }};
};

// The raw value in words, as alerts show it.
QString localizedDescription(ShareServiceError error);

} // namespace orvel
