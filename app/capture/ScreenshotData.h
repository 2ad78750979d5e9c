#pragma once

#include <QImage>
#include <QRectF>
#include <QUrl>

#include <optional>

namespace orvel {

// One capture of the screen: the image, the rectangle it shows (in Qt's
// global coordinates; none when the screenshot tool could not tell) and the
// file it was written to, when it was.
struct ScreenshotData {
    QImage image;
    std::optional<QRectF> rect;
    std::optional<QUrl> fileUrl;
    // The copy asked for reached the clipboard.
    bool copiedToClipboard = false;
};

} // namespace orvel
