#include "app/editor/model/DraggedImageFiles.h"

#include "OrvelShared/foundation/files/TempFilesService.h"
#include "Platform/core/PrivateFolder.h"

#include <QDir>

namespace orvel {

QString DraggedImageFiles::root() const
{
    return QDir(m_temporaryFiles.temporaryFolderURL().toLocalFile()).filePath(QStringLiteral("Dragged Images"));
}

std::optional<QUrl> DraggedImageFiles::newFile(const QString& fileName) const
{
    removeAll();
    const QString folder = QDir(root()).filePath(m_temporaryFiles.temporaryFileName());
    if (!PrivateFolder::make(folder))
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

void DraggedImageFiles::removeAll() const
{
    QDir(root()).removeRecursively();
}

} // namespace orvel
