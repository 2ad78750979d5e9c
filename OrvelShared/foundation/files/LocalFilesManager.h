/*
 * Implements LocalFilesService on the local disk, keeping no state between calls; URLs are used as
 * local paths.
 */
#pragma once

#include "OrvelShared/foundation/files/LocalFilesService.h"

namespace orvel {

class LocalFilesManager : public LocalFilesService {
public:
    std::optional<qint64> getFileSize(const QUrl& url) const override;
    bool fileExists(const QUrl& url) const override;
    bool deleteFile(const QUrl& url) const override;
};

} // namespace orvel
