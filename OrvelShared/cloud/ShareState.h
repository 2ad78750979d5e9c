#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <QtGlobal>

#include <array>

namespace orvel {

// Where a capture stands in its life on the cloud service. The stored texts
// are the case names.
enum class ShareState { preparingForUploading, uploading, error, uploaded, cancelled, notUploaded, unknown };

template<>
struct RawValues<ShareState> {
    static constexpr std::array<std::pair<ShareState, std::string_view>, 7> table{{
        {ShareState::preparingForUploading, "preparingForUploading"},
        {ShareState::uploading, "uploading"},
        {ShareState::error, "error"},
        {ShareState::uploaded, "uploaded"},
        {ShareState::cancelled, "cancelled"},
        {ShareState::notUploaded, "notUploaded"},
        {ShareState::unknown, "unknown"},
    }};
};

// How far the upload of a capture has got: its size in bytes and the fraction
// sent, normally from 0 to 1.
struct ProgressModel {
    qint64 fileSize = 0;
    double progress = 0;

    bool operator==(const ProgressModel&) const = default;
};

} // namespace orvel
