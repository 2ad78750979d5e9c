#pragma once

#include "app/core/AppScreenCaptureHelperService.h"

#include "OrvelShared/foundation/captures/ScreenShotDateFormatter.h"

#include <QDateTime>

namespace orvel {

// Named apart from the shared framework's ScreenCaptureHelper, whose date
// formatter it shares. The clock is the current time unless a test fixes it.
class AppScreenCaptureHelper : public AppScreenCaptureHelperService {
public:
    using Clock = std::function<QDateTime()>;

    explicit AppScreenCaptureHelper(Clock clock = &QDateTime::currentDateTime);

    QString fileName(const QString& title, const QString& ext) const override;
    QString localizedTitle(const ScreenCapture& capture) const override;
    std::optional<CaptureModeType> captureType(const QUrl& fileURL) const override;
    QScreen* primaryScreen() const override;
    QScreen* screen(const QPoint& containing) const override;
    void previewImage(const QUrl& movieURL, const QUrl& previewURL, PreviewCompletion completion) const override;

private:
    // Writes the movie's first frame as a PNG at the path; false when the
    // movie gives no frame or the file can't be written.
    static bool writePreview(const QString& moviePath, const QString& previewPath);

    ScreenShotDateFormatter m_screenShotDateFormatter;
    Clock m_clock;
};

} // namespace orvel
