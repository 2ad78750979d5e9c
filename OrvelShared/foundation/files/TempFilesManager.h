#pragma once

#include "OrvelShared/foundation/files/TempFilesService.h"

namespace orvel {

// The temporary folder "OrvelTemp" in the application's cache folder; made,
// or closed again, open to the user only when the manager is created, unless
// something else of that name is there.
class TempFilesManager : public TempFilesService {
public:
    TempFilesManager();

    QUrl temporaryFolderURL() const override;
    QString temporaryFileName() const override;
    QString temporaryFileName(const QString& fileSuffix) const override;
    std::optional<QUrl> temporaryURLWithSuffix(const QString& fileSuffix) const override;
    std::optional<QUrl> temporaryURLForFileName(const QString& fileName) const override;
    Result<void, FileSystemError> moveToTemporaryFolder(const QUrl& url) const override;
    void cleanTemporaryFolder() const override;

private:
    const QString m_orvelTempDirectory = QStringLiteral("OrvelTemp");
};

} // namespace orvel
