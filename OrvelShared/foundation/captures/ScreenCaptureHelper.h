#pragma once

#include "OrvelShared/foundation/captures/ScreenCaptureHelperService.h"
#include "OrvelShared/foundation/captures/ScreenShotDateFormatter.h"
#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "Platform/container/ServiceContainer.h"

#include <QDateTime>

#include <functional>

namespace orvel {

// The framework's capture helper. It reaches the folders through the
// "directoriesService" registration; the clock is the current time unless a
// test fixes it.
class ScreenCaptureHelper : public ScreenCaptureHelperService {
public:
    using Clock = std::function<QDateTime()>;

    explicit ScreenCaptureHelper(Clock clock = &QDateTime::currentDateTime);

    // The classification of screenCapture(), without a helper.
    static std::shared_ptr<ScreenCapture> makeScreenCapture(const QUrl& fileURL);

    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override;
    QString createCaptureLocalName(const QString& title, const QString& fileType) const override;
    QString createScreencastLocalName() const override;
    QString createScreenshotLocalName(ImageFormat imageFormat) const override;
    // Both are empty when the internal folder can't be named.
    QUrl screencastThumbnailURL(const QUrl& screencastURL) const override;
    QUrl screencastHTMLURL(const QUrl& screencastURL) const override;

private:
    QUrl internalFileURL(const QUrl& screencastURL, const QString& extension) const;

    Injected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    ScreenShotDateFormatter m_screenShotDateFormatter;
    Clock m_clock;
};

} // namespace orvel
