#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QScreen;

namespace orvel {

// Capture file names, titles and kinds, the screens of the desktop and the
// preview pictures of recordings. Registered as "screenCaptureHelperService".
class AppScreenCaptureHelperService {
public:
    using PreviewCompletion = std::function<void(std::optional<QImage>)>;

    virtual ~AppScreenCaptureHelperService() = default;

    // "<title> <date and time>.<ext>" for the current moment, such as
    // "Screen Shot 2024-03-05 at 4.07.09 PM.png". Names made within the same
    // second are equal: writers into the library pick a free name from it.
    virtual QString fileName(const QString& title, const QString& ext) const = 0;

    // The capture's kind in words, for menus and notifications.
    virtual QString localizedTitle(const ScreenCapture& capture) const = 0;

    // The kind of capture by the file name's extension in any case: png, jpeg
    // and jpg are screenshots, mp4 screencasts, gif GIFs; anything else none.
    virtual std::optional<CaptureModeType> captureType(const QUrl& fileURL) const = 0;

    // The screen whose area starts at (0, 0) of the desktop, or none.
    virtual QScreen* primaryScreen() const = 0;

    // The first screen whose area contains the point in global coordinates, or none.
    virtual QScreen* screen(const QPoint& containing) const = 0;

    // The picture of the movie's first frame, kept as a PNG at the preview URL:
    // made when no file is there, used as it is otherwise. Returns at once;
    // the completion runs on a background thread, with nothing when no
    // picture could be made or read.
    virtual void previewImage(const QUrl& movieURL, const QUrl& previewURL, PreviewCompletion completion) const = 0;
};

} // namespace orvel
