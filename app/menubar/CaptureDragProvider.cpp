/*
 * Finds the capture in the library's store by URL and puts its file into new drag data, which the
 * caller owns.
 */
#include "app/menubar/CaptureDragProvider.h"

#include "app/sharing/FileReferences.h"

#include <QMimeData>

namespace orvel {

QMimeData* CaptureDragProvider::mimeData(const QUrl& fileURL) const
{
    const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(fileURL);
    if (!item || !item->screenCapture)
        return nullptr;
    const QUrl libraryFile = item->screenCapture->fileURL();
    auto* data = new QMimeData;
    setFileReferences(*data, {libraryFile});
    return data;
}

} // namespace orvel
