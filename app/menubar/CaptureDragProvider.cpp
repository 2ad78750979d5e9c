#include "app/menubar/CaptureDragProvider.h"

#include <QMimeData>

namespace orvel {

QMimeData* CaptureDragProvider::mimeData(const QUrl& fileURL) const
{
    const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(fileURL);
    if (!item || !item->screenCapture)
        return nullptr;
    const QUrl libraryFile = item->screenCapture->fileURL();
    auto* data = new QMimeData;
    data->setUrls({libraryFile});
    data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArrayLiteral("copy\n") + libraryFile.toEncoded());
    return data;
}

} // namespace orvel
