#pragma once

#include "OrvelShared/foundation/captures/Screencast.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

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
    // The link a capture is shared by: a recording's viewer page, any other
    // capture's own file.
    std::optional<QUrl> generateLink(const ScreenCapture& capture) const
    {
        if (dynamic_cast<const Screencast*>(&capture))
            return generateHTMLShareURL(capture);
        return generateShareURL(capture);
    }
    // The share URL made on the queue, where the file is read for its MD5,
    // and handed to the completion there; the completion is never called
    // when the helper has gone before the queue's turn.
    virtual void getShareURL(std::shared_ptr<const ScreenCapture> capture, QThreadPool& queue,
                             std::function<void(std::optional<QUrl>)> completion) const = 0;
};

} // namespace orvel
