#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QString>
#include <QUrl>

#include <array>
#include <memory>

namespace orvel {

// Turns files into capture models, names new captures and tells where a
// recording's thumbnail and web page live.
class ScreenCaptureHelperService {
public:
    // The file format of a screenshot.
    enum class ImageFormat { png, jpeg };
    static constexpr std::array allImageFormats{ImageFormat::png, ImageFormat::jpeg};

    virtual ~ScreenCaptureHelperService() = default;

    // The model for the file, by its extension in any case: png, jpeg and jpg
    // are screenshots, mp4 and mov screencasts, gif GIFs, the rest other items.
    virtual std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const = 0;
    // "<title> <date and time>.<extension>" at the current time.
    virtual QString createCaptureLocalName(const QString& title, const QString& fileType) const = 0;
    // "Screen Cast <date and time>.mp4".
    virtual QString createScreencastLocalName() const = 0;
    // "Screen Shot <date and time>.png" or ".jpeg".
    virtual QString createScreenshotLocalName(ImageFormat imageFormat) const = 0;
    // "<recording's name without extension>.png" in the internal folder.
    virtual QUrl screencastThumbnailURL(const QUrl& screencastURL) const = 0;
    // "<recording's name without extension>.html" in the internal folder.
    virtual QUrl screencastHTMLURL(const QUrl& screencastURL) const = 0;
};

} // namespace orvel
