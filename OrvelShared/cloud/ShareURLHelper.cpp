/*
 * Builds the public addresses of a capture from the configured host or domain and the hash of its
 * file. The file and viewer page addresses share shareHostURL() and differ by a "v" before the
 * hash; the thumbnail address is put together from the domain. A missing host or hash gives no
 * address.
 */
#include "OrvelShared/cloud/ShareURLHelper.h"

#include <QThreadPool>

namespace orvel {

namespace {

// The URL with one more path component, with exactly one "/" before it.
QUrl appendingPathComponent(QUrl url, const QString& component)
{
    // An empty path and "a.png" give "/a.png"; "/s" and "/s/" both give "/s/a.png".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

} // namespace

std::optional<QUrl> ShareURLHelper::generateShareURL(const ScreenCapture& capture) const
{
    return shareHostURL(capture, {});
}

std::optional<QUrl> ShareURLHelper::generateHTMLShareURL(const ScreenCapture& capture) const
{
    return shareHostURL(capture, QStringLiteral("v"));
}

void ShareURLHelper::getShareURL(std::shared_ptr<const ScreenCapture> capture, QThreadPool& queue,
                                 std::function<void(std::optional<QUrl>)> completion) const
{
    // The job keeps the capture alive but not the helper, so a waiting job does not prolong the
    // helper's life.
    queue.start([weakSelf = weak_from_this(), capture = std::move(capture), completion = std::move(completion)] {
        if (const std::shared_ptr<const ShareURLHelper> self = weakSelf.lock())
            completion(self->generateShareURL(*capture));
    });
}

std::optional<QUrl> ShareURLHelper::generateThumbnailShareURL(const ScreenCapture& capture) const
{
    const std::optional<QString> hash = capture.hashValue();
    if (!hash)
        return std::nullopt;
    // Strict parsing refuses a malformed domain text where Qt's tolerant mode would try to repair
    // it.
    const QUrl url(m_apiSettingsService->domain() + QLatin1Char('/') + *hash + QStringLiteral(".png"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> ShareURLHelper::shareHostURL(const ScreenCapture& capture, const QString& namePrefix) const
{
    // Asked before the hash, so that no file is read when there is no host to name.
    const std::optional<QUrl> host = m_apiSettingsService->shareURLHost();
    if (!host)
        return std::nullopt;
    const std::optional<QString> hash = capture.hashValue();
    if (!hash)
        return std::nullopt;
    return appendingPathComponent(*host, namePrefix + *hash + QLatin1Char('.') + capture.fileExtension());
}

} // namespace orvel
