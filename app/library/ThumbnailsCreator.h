#pragma once

#include "app/library/ThumbnailsCreatorNew.h"
#include "app/library/ThumbnailsService.h"

#include <QThreadPool>

#include <memory>

namespace orvel {

// Thumbnails of library files, made in the background by the back end and
// handed over on the main thread. A file of which no picture can be made gets
// the icon of its kind instead.
class ThumbnailsCreator final : public ThumbnailsService {
public:
    ThumbnailsCreator();
    ~ThumbnailsCreator() override;

    ThumbnailsCreator(const ThumbnailsCreator&) = delete;
    ThumbnailsCreator& operator=(const ThumbnailsCreator&) = delete;

    ThumbnailRequest thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                                  Completion completion) override;
    void cancel(const ThumbnailRequest& request) override;

    // The icon of the file's kind, centred in a picture of the size. Main thread.
    static QImage fileIcon(const QString& filePath, const QSize& pixelSize);

private:
    ThumbnailsCreatorNew m_backingCreator;
    const std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    QThreadPool m_pool;
};

} // namespace orvel
