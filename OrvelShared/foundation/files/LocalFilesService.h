#pragma once

#include <QUrl>

#include <optional>

namespace orvel {

// Questions about one file on disk, and its deletion.
class LocalFilesService {
public:
    virtual ~LocalFilesService() = default;

    // The size in bytes of a file; absent for a missing file or a folder.
    virtual std::optional<qint64> getFileSize(const QUrl& url) const = 0;
    // Whether anything (a folder counts) lies at the URL.
    virtual bool fileExists(const QUrl& url) const = 0;
    // Removes the file, or the folder with everything in it; whether that worked.
    virtual bool deleteFile(const QUrl& url) const = 0;
};

} // namespace orvel
