#include "app/shell/RenderedIcon.h"

#include "OrvelUI/images/PictureFiles.h"

#include <QDirIterator>
#include <QPixmap>

namespace orvel {

QIcon renderedIcon(const QString& resourceFolder)
{
    QIcon icon;
    for (QDirIterator pictures(resourceFolder, QDir::Files, QDirIterator::Subdirectories); pictures.hasNext();)
        icon.addPixmap(QPixmap::fromImage(PictureFiles::read(pictures.next())));
    return icon;
}

QIcon applicationIcon()
{
    return renderedIcon(QStringLiteral(":/icons/hicolor"));
}

} // namespace orvel
