/*
 * Sorts files into capture models by extension alone, without opening them, and builds the names
 * of new captures and of the files that accompany a recording. The two screenshot and screencast
 * name methods go through createCaptureLocalName(), which reads the clock on each call. The
 * thumbnail and page URLs go through internalFileURL(), which asks the directories service each
 * time.
 */
#include "OrvelShared/foundation/captures/ScreenCaptureHelper.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

namespace orvel {

ScreenCaptureHelper::ScreenCaptureHelper(Clock clock) : m_clock(std::move(clock)) {}

std::shared_ptr<ScreenCapture> ScreenCaptureHelper::makeScreenCapture(const QUrl& fileURL)
{
    // Lowering the case once lets the comparisons below accept Shot.PNG as well as shot.png.
    const QString extension = pathExtension(fileURL).toLower();
    if (extension == QLatin1String("png") || extension == QLatin1String("jpeg") || extension == QLatin1String("jpg"))
        return std::make_shared<Screenshot>(fileURL);
    if (extension == QLatin1String("mp4") || extension == QLatin1String("mov"))
        return std::make_shared<Screencast>(fileURL);
    if (extension == QLatin1String("gif"))
        return std::make_shared<GIF>(fileURL);
    return std::make_shared<OtherItem>(fileURL);
}

std::shared_ptr<ScreenCapture> ScreenCaptureHelper::screenCapture(const QUrl& fileURL) const
{
    return makeScreenCapture(fileURL);
}

QString ScreenCaptureHelper::createCaptureLocalName(const QString& title, const QString& fileType) const
{
    // The three texts go into one arg() call, which replaces them in a single pass; with chained
    // calls, a title containing "%1" would itself be filled in.
    return QStringLiteral("%1 %2.%3").arg(title, m_screenShotDateFormatter.string(m_clock()), fileType);
}

QString ScreenCaptureHelper::createScreencastLocalName() const
{
    return createCaptureLocalName(QStringLiteral("Screen Cast"), QStringLiteral("mp4"));
}

QString ScreenCaptureHelper::createScreenshotLocalName(ImageFormat imageFormat) const
{
    const QString extension = imageFormat == ImageFormat::jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
    return createCaptureLocalName(QStringLiteral("Screen Shot"), extension);
}

QUrl ScreenCaptureHelper::screencastThumbnailURL(const QUrl& screencastURL) const
{
    return internalFileURL(screencastURL, QStringLiteral("png"));
}

QUrl ScreenCaptureHelper::screencastHTMLURL(const QUrl& screencastURL) const
{
    return internalFileURL(screencastURL, QStringLiteral("html"));
}

QUrl ScreenCaptureHelper::internalFileURL(const QUrl& screencastURL, const QString& extension) const
{
    const DirectoriesService::FolderResult internal = m_directoriesService->orvelInternalDirectory();
    // Without the internal folder the callers get an empty URL rather than a path relative to
    // nowhere.
    if (!internal)
        return {};
    // The recording's own folder and extension are dropped, so demo.mp4 and demo.mov both give
    // demo.png as thumbnail.
    return QUrl::fromLocalFile(QStringLiteral("%1/%2.%3").arg(internal.value().toLocalFile(),
                                                              lastPathComponentDeletingExtension(screencastURL), extension));
}

} // namespace orvel
