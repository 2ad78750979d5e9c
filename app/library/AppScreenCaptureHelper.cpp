/*
 * Names captures, tells their kind, finds screens and supplies preview images for movies. Names,
 * kinds and screens are worked out at once on the caller's thread. previewImage() instead hands
 * its work to the global thread pool: it makes the preview file with writePreview() only when none
 * exists, then loads that file, and the completion runs on the pool's thread.
 */
#include "app/library/AppScreenCaptureHelper.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/library/MovieFrameReader.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QThreadPool>

namespace orvel {

AppScreenCaptureHelper::AppScreenCaptureHelper(Clock clock) : m_clock(std::move(clock)) {}

QString AppScreenCaptureHelper::fileName(const QString& title, const QString& ext) const
{
    // The three texts go in through one arg() call, which replaces all places in a single pass: a
    // title that itself contains "%2" stays as it is.
    return QStringLiteral("%1 %2.%3").arg(title, m_screenShotDateFormatter.string(m_clock()), ext);
}

QString AppScreenCaptureHelper::localizedTitle(const ScreenCapture& capture) const
{
    if (dynamic_cast<const Screenshot*>(&capture))
        return Strings::text(QStringLiteral("title_screenshot"));
    if (dynamic_cast<const Screencast*>(&capture))
        return Strings::text(QStringLiteral("title_screencast"));
    if (dynamic_cast<const GIF*>(&capture))
        return Strings::text(QStringLiteral("title_gif"));
    return Strings::text(QStringLiteral("title_item"));
}

std::optional<CaptureModeType> AppScreenCaptureHelper::captureType(const QUrl& fileURL) const
{
    // Lower-cased first, so that "SHOT.PNG" counts as a screenshot too.
    const QString extension = pathExtension(fileURL).toLower();
    if (extension == QLatin1String("png") || extension == QLatin1String("jpeg") || extension == QLatin1String("jpg"))
        return CaptureModeType::screenshot;
    if (extension == QLatin1String("mp4"))
        return CaptureModeType::screencast;
    if (extension == QLatin1String("gif"))
        return CaptureModeType::gif;
    return std::nullopt;
}

QScreen* AppScreenCaptureHelper::primaryScreen() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // Judged by position, not by asking Qt for its primary screen: the one whose top left
        // corner is the global origin. A layout with no screen there gives null.
        if (screen->geometry().topLeft() == QPoint(0, 0))
            return screen;
    }
    return nullptr;
}

QScreen* AppScreenCaptureHelper::screen(const QPoint& containing) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(containing))
            return screen;
    }
    return nullptr;
}

void AppScreenCaptureHelper::previewImage(const QUrl& movieURL, const QUrl& previewURL,
                                          PreviewCompletion completion) const
{
    // The job captures paths and the completion by value and not the helper itself, so it may
    // outlive the helper.
    QThreadPool::globalInstance()->start([moviePath = movieURL.toLocalFile(), previewPath = previewURL.toLocalFile(),
                                          completion = std::move(completion)] {
        if (!QFileInfo::exists(previewPath))
            writePreview(moviePath, previewPath);
        // The result of writePreview() needs no check: after a failure there is no file to load,
        // the image is null and the completion gets nothing.
        QImage preview(previewPath);
        completion(preview.isNull() ? std::nullopt : std::optional(std::move(preview)));
    });
}

bool AppScreenCaptureHelper::writePreview(const QString& moviePath, const QString& previewPath)
{
    const std::optional<QImage> frame = MovieFrameReader(moviePath).frame(0);
    if (!frame)
        return false;
    // QSaveFile puts the file at its path only on commit(). A failed save therefore leaves no
    // partial PNG, which later calls would find and take for a finished preview.
    QSaveFile file(previewPath);
    return file.open(QIODevice::WriteOnly) && frame->save(&file, "PNG") && file.commit();
}

} // namespace orvel
