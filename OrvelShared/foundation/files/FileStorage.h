#pragma once

#include "OrvelShared/foundation/files/FileStorageService.h"

#include <QString>

namespace orvel {

// The exchange folder of an application group. The system's own group has its
// container in the application's data folder ($XDG_DATA_HOME/orvel) and its
// exchange folder is "inbox" there; other groups have no container here.
class FileStorage : public FileStorageService {
public:
    static QString defaultAppGroup() { return QStringLiteral("4QH2TN8RWX.OrvelShared"); }

    FileStorage() = default;
    explicit FileStorage(QString sharedAppGroup) : m_sharedAppGroup(std::move(sharedAppGroup)) {}

    const QString& sharedAppGroup() const { return m_sharedAppGroup; }
    void setSharedAppGroup(const QString& group) { m_sharedAppGroup = group; }

    std::optional<QUrl> sharedStorage() const override;
    std::optional<QUrl> sharedStorageLibrary() const override;
    QList<QUrl> sharedStorageFilesURLs() const override;

private:
    QString m_sharedAppGroup = defaultAppGroup();
};

} // namespace orvel
