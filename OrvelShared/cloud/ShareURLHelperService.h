#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QUrl>

#include <optional>

namespace orvel {

// The public addresses of a capture on the content host, known before its
// upload: they are named after the MD5 of the file's content.
class ShareURLHelperService {
public:
    virtual ~ShareURLHelperService() = default;

    // <share host>/<md5>.<extension>
    virtual std::optional<QUrl> generateShareURL(const ScreenCapture& capture) const = 0;
    // <domain>/<md5>.png
    virtual std::optional<QUrl> generateThumbnailShareURL(const ScreenCapture& capture) const = 0;
    // <share host>/v<md5>.<extension>
    virtual std::optional<QUrl> generateHTMLShareURL(const ScreenCapture& capture) const = 0;
};

} // namespace orvel
