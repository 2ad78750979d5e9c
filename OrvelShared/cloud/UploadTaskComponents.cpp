/*
 * Gathers what the upload of one capture needs, its local file, share address, content type and
 * size, or fails with the first one it cannot get.
 */
#include "OrvelShared/cloud/UploadTaskComponents.h"

#include <QMimeDatabase>

namespace orvel {

namespace {

QString screenshotContentType(const QUrl& fileURL)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileURL.toLocalFile());
    // A file recognised as PNG gives "image/png"; one Qt cannot tell, or that is no image, takes
    // the screenshot type's own value.
    if (!type.isValid() || type.isDefault() || !type.name().startsWith(QLatin1String("image/")))
        return ShareResourceType::screenshot().contentType();
    return type.name();
}

} // namespace

Result<UploadTaskComponents, ShareServiceError> UploadTaskComponents::components(const ScreenCapture& capture,
                                                                                 const ShareResourceType& resourceType,
                                                                                 const ShareURLHelperService& shareURLService,
                                                                                 const LocalFilesService& fileService)
{
    using Components = Result<UploadTaskComponents, ShareServiceError>;
    const QUrl localURL = capture.fileURL();
    const std::optional<QUrl> uploadURL = shareURLService.generateShareURL(capture);
    // Checked before the size, so a capture lacking both reports the absent address.
    if (!uploadURL)
        return Components::failure(ShareServiceError::shareURLisAbsent);
    const std::optional<qint64> fileSize = fileService.getFileSize(localURL);
    // Tests for a missing size, not for zero: an empty file passes with size 0.
    if (!fileSize)
        return Components::failure(ShareServiceError::cantGetUploadFileSize);
    // UploadTask sends this one string both in its start request and as the PUT's Content-Type, so
    // the two agree.
    const QString contentType = resourceType.kind() == ShareResourceType::Kind::screenshot ? screenshotContentType(localURL)
                                                                                          : resourceType.contentType();
    return Components::success({localURL, *uploadURL, contentType, *fileSize});
}

} // namespace orvel
