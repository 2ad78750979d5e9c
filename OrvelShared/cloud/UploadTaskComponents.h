#pragma once

#include "OrvelShared/cloud/ShareResourceType.h"
#include "OrvelShared/cloud/ShareServiceError.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "OrvelShared/foundation/captures/ScreenCapture.h"
#include "OrvelShared/foundation/files/LocalFilesService.h"

#include "Platform/core/Result.h"

#include <QString>
#include <QUrl>

namespace orvel {

// The four facts an upload needs about one file.
struct UploadTaskComponents {
    QUrl localURL;
    // The share URL; its last path component is the name on the service.
    QUrl uploadURL;
    QString contentType;
    qint64 fileSize = 0;

    // The local file's name.
    QString originalName() const { return localURL.fileName(); }
    // The name on the service: the key of the start, complete and delete calls.
    QString remoteName() const { return uploadURL.fileName(); }

    // Reads the capture's share URL (an MD5 of its file) and size at every
    // call. A screenshot's MIME type is taken from its file, so a JPEG goes
    // up as image/jpeg.
    static Result<UploadTaskComponents, ShareServiceError> components(const ScreenCapture& capture,
                                                                      const ShareResourceType& resourceType,
                                                                      const ShareURLHelperService& shareURLService,
                                                                      const LocalFilesService& fileService);

    bool operator==(const UploadTaskComponents&) const = default;
};

} // namespace orvel
