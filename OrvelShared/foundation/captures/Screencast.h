#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

namespace orvel {

// A screen recording, with the thumbnail image that is found or made for it
// after construction.
class Screencast final : public ScreenCapture {
public:
    explicit Screencast(QUrl fileURL) : m_fileURL(std::move(fileURL)) {}

    QUrl fileURL() const override { return m_fileURL; }

    const std::optional<QUrl>& thumbnailFileURL() const { return m_thumbnailFileURL; }
    void setThumbnailFileURL(std::optional<QUrl> url) { m_thumbnailFileURL = std::move(url); }

    // The movie's length in whole seconds, truncated (2.9 s gives 2); 0 when
    // the file is no readable movie.
    int durationSeconds() const;
    std::optional<qint64> thumbnailFileSize() const;

private:
    QString modelName() const override;

    QUrl m_fileURL;
    std::optional<QUrl> m_thumbnailFileURL;
};

} // namespace orvel
