/*
 * Runs a GET through the requester and narrows its outcome to bytes, an image or a DownloadError.
 * The three download methods are layered: the image one decodes what the main-thread one delivers,
 * and that one carries the off-main result over to the main queue. A failure passes up through the
 * layers unchanged. Each returns the handle of the single underlying request, so cancelling it
 * stops the whole chain.
 */
#include "OrvelShared/cloud/ImageDownloader.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

Result<QByteArray, DownloadError> downloadOutcome(const Result<HTTPResponse, CloudError>& outcome)
{
    using Download = Result<QByteArray, DownloadError>;
    if (outcome.isSuccess())
        return Download::success(outcome.value().data);
    if (const URLError* urlError = std::get_if<URLError>(&outcome.error()))
        return Download::failure(*urlError);
    // The pointer form of get_if yields null for any other alternative, which then ends as the
    // default error: invalidResponse, status 0, no data.
    const HTTPError* httpError = std::get_if<HTTPError>(&outcome.error());
    if (!httpError)
        return Download::failure(ImageDownloaderError{});
    switch (httpError->kind) {
    case HTTPError::Kind::badResponse:
        // The status and body travel along: a 404 with a body arrives as badResponse, 404 and
        // those bytes.
        return Download::failure(ImageDownloaderError{ImageDownloaderError::Kind::badResponse, httpError->statusCode, httpError->data});
    case HTTPError::Kind::cancelledTask:
        return Download::failure(ImageDownloaderError{ImageDownloaderError::Kind::cancelledTask, 0, std::nullopt});
    case HTTPError::Kind::invalidResponse:
        break;
    }
    return Download::failure(ImageDownloaderError{});
}

} // namespace

QString ImageDownloaderError::localizedDescription() const
{
    switch (kind) {
    case Kind::badResponse:
        return QStringLiteral("Bad response. Status code is %1").arg(statusCode);
    case Kind::cancelledTask:
        return QStringLiteral("Request is cancelled");
    case Kind::invalidResponse:
        return QStringLiteral("Invalid response");
    case Kind::dataIsntImage:
        return QStringLiteral("Data isn't image");
    }
    // Reached only when kind holds a value outside the enum.
    return {};
}

QString localizedDescription(const DownloadError& error)
{
    return std::visit([](const auto& value) { return value.localizedDescription(); }, error);
}

ImageDownloader::ImageDownloader() : m_requester(QStringLiteral("com.orvel.imageDownloaderThread")) {}

RequestHandle ImageDownloader::downloadImageDataOffMain(const QUrl& url, Completion<QByteArray> completion)
{
    return m_requester.request(url, HTTPMethod::get, {}, std::nullopt,
        [completion = std::move(completion)](Result<HTTPResponse, CloudError> outcome) {
            completion(downloadOutcome(outcome));
        });
}

RequestHandle ImageDownloader::downloadImageData(const QUrl& url, Completion<QByteArray> completion)
{
    return downloadImageDataOffMain(url, [completion = std::move(completion)](Result<QByteArray, DownloadError> result) {
        // The completion is copied, not moved, because the enclosing lambda is not mutable and its
        // captures are const.
        MainQueue::async([completion, result = std::move(result)] { completion(result); });
    });
}

RequestHandle ImageDownloader::downloadImage(const QUrl& url, Completion<QImage> completion)
{
    return downloadImageData(url, [completion = std::move(completion)](Result<QByteArray, DownloadError> data) {
        if (data.isFailure()) {
            completion(Result<QImage, DownloadError>::failure(data.error()));
            return;
        }
        // Decoding happens on the main thread, where downloadImageData delivers. Bytes that cannot
        // be decoded give a null image, so a web page answered with status 200 ends as
        // dataIsntImage.
        const QImage image = QImage::fromData(data.value());
        if (image.isNull())
            completion(Result<QImage, DownloadError>::failure(ImageDownloaderError{ImageDownloaderError::Kind::dataIsntImage, 0, std::nullopt}));
        else
            completion(Result<QImage, DownloadError>::success(image));
    });
}

} // namespace orvel
