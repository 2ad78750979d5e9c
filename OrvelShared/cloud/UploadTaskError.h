#pragma once

#include <QString>

namespace orvel {

// Why an upload could not send its file.
struct UploadTaskError {
    enum class Kind {
        unsupportedFormat,
        // The signed address is not https (nor http to this machine).
        unsafeUploadAddress,
        // The file could not be opened for reading.
        unreadableFile,
    };

    Kind kind = Kind::unsupportedFormat;
    // The format, the address or the file.
    QString detail;

    QString localizedDescription() const;

    bool operator==(const UploadTaskError&) const = default;
};

} // namespace orvel
