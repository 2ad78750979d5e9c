#pragma once

#include "OrvelShared/cloud/HTTPError.h"
#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/cloud/RequestHandle.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

namespace orvel {

struct ImageDownloaderError {
    enum class Kind { badResponse, cancelledTask, invalidResponse, dataIsntImage };

    Kind kind = Kind::invalidResponse;
    int statusCode = 0;
    std::optional<QByteArray> data;

    QString localizedDescription() const;

    bool operator==(const ImageDownloaderError&) const = default;
};

using DownloadError = std::variant<ImageDownloaderError, URLError>;

QString localizedDescription(const DownloadError& error);

// Fetches the bytes behind a URL with a plain GET (no header fields of our
// own), on a network thread of its own.
class ImageDownloader {
public:
    template<class T>
    using Completion = std::function<void(Result<T, DownloadError>)>;

    ImageDownloader();

    // The completion runs on the main thread.
    RequestHandle downloadImageData(const QUrl& url, Completion<QByteArray> completion);
    // The completion runs on the downloader's network thread.
    RequestHandle downloadImageDataOffMain(const QUrl& url, Completion<QByteArray> completion);
    // The completion runs on the main thread.
    RequestHandle downloadImage(const QUrl& url, Completion<QImage> completion);

private:
    HTTPRequester m_requester;
};

} // namespace orvel
