/*
 * Carries a movie through conversion, the move into the library, analytics and sharing. start()
 * picks the export file and launches the converter, whose result leads either to finish() or to
 * handleFailure(), and an answer to the failure alert may lead back to start(). What is known
 * about a conversion travels as a copied Conversion in the callbacks, not in members, so
 * conversions that overlap don't disturb each other. Those callbacks hold the manager weakly and
 * do nothing once it is gone.
 */
#include "app/gif/GIFConverterFlowManager.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/gif/GIFConversionWindowPresenter.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

QString qualityTitle(VideoQuality quality)
{
    switch (quality) {
    case VideoQuality::low:
        return Strings::text(QStringLiteral("video_quality_low"));
    case VideoQuality::high:
        return Strings::text(QStringLiteral("video_quality_high"));
    // Medium leaves the switch for the shared return below, which also gives a title to a value
    // outside the enumerators.
    case VideoQuality::medium:
        break;
    }
    return Strings::text(QStringLiteral("video_quality_medium"));
}

} // namespace

GIFConverterFlowManager::GIFConverterFlowManager()
    : m_gifConverter(GIFConverter::create(GIFConversionWindowPresenter::create())),
      m_errorPresenter(std::make_shared<GIFConverterFlowErrorPresenter>())
{
}

void GIFConverterFlowManager::convertVideoToGIF(const QUrl& videoURL, GIFConversionMode mode,
                                                const std::optional<QRectF>& recordedArea, int fps, int downscale)
{
    assertMainThread("GIFConverterFlowManager::convertVideoToGIF");
    start(Conversion{videoURL, mode, recordedArea, fps, downscale, {}, {}});
}

void GIFConverterFlowManager::start(Conversion conversion)
{
    // A retry comes through here too, so the time is set anew: the measured duration leaves out
    // the failed attempt and the wait for the user's answer.
    conversion.startTime = QDateTime::currentDateTime();
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelInternalDirectory();
    // mkpath also succeeds when the folder exists already. The reason shown depends on which half
    // failed: an error of the service, or a folder that could not be made.
    if (!folder || !QDir().mkpath(folder.value().toLocalFile())) {
        const QString reason = folder ? QStringLiteral("Can't create %1").arg(folder.value().toLocalFile())
                                      : folder.error().localizedDescription();
        presentError(reason);
        return;
    }
    conversion.gifExportURL = QUrl::fromLocalFile(QDir(folder.value().toLocalFile()).filePath(gifFileName(conversion)));
    // The lambda copies the conversion after the export URL is set, since handleResult() compares
    // that URL and the clean-up deletes the file at it.
    m_gifConverter->convert(conversion.movieURL, conversion.gifExportURL, conversion.downscale, conversion.fps,
                            [weakSelf = weak_from_this(), conversion](const Result<QUrl, GIFGeneratorError>& result) {
                                if (const auto self = weakSelf.lock())
                                    self->handleResult(conversion, result);
                            });
}

QString GIFConverterFlowManager::gifFileName(const Conversion& conversion) const
{
    if (conversion.mode == GIFConversionMode::convertExistingFileToGIF)
        return m_screenCaptureHelperService->fileName(QStringLiteral("Screen Cast"), QStringLiteral("gif"));
    // completeBaseName() drops only the last suffix, so a dotted name survives: "Cast 10.30.mp4"
    // gives "Cast 10.30.gif".
    return QFileInfo(conversion.movieURL.toLocalFile()).completeBaseName() + QStringLiteral(".gif");
}

void GIFConverterFlowManager::handleResult(const Conversion& conversion, const Result<QUrl, GIFGeneratorError>& result)
{
    if (!result) {
        handleFailure(conversion, result.error());
        return;
    }
    if (result.value() != conversion.gifExportURL) {
        printLine(QStringLiteral("Export url doesn't match to gifExportURL"));
        return;
    }
    finish(conversion);
}

void GIFConverterFlowManager::handleFailure(const Conversion& conversion, const GIFGeneratorError& error)
{
    m_logService->error(error, {}, true, false);
    // The user stopped it: there is nothing to ask, but a recording must not
    // be left outside the library.
    if (error.kind() == GIFGeneratorError::Kind::cancelled) {
        // A stopped run may leave a partial GIF. Where there is none, remove() just returns false,
        // which is ignored.
        QFile::remove(conversion.gifExportURL.toLocalFile());
        keepRecordingInLibrary(conversion);
        return;
    }
    // Posting the alert lets the converter's completion return first. The error is captured by
    // copy because the reference need not live until the posted block runs.
    MainQueue::async([weakSelf = weak_from_this(), conversion, error] {
        if (const auto self = weakSelf.lock())
            self->m_errorPresenter->presentConversionError(error, [weakSelf, conversion](AlertResponse response) {
                if (const auto answered = weakSelf.lock())
                    answered->answerFailure(conversion, response);
            });
    });
}

void GIFConverterFlowManager::answerFailure(const Conversion& conversion, AlertResponse response)
{
    // The partial file goes before either answer is acted on: a retry may be given a new file
    // name, and the old file would then stay behind.
    QFile::remove(conversion.gifExportURL.toLocalFile());
    // Any answer other than the first button counts as giving up.
    if (response == AlertResponse::firstButton)
        start(conversion);
    else
        keepRecordingInLibrary(conversion);
}

void GIFConverterFlowManager::keepRecordingInLibrary(const Conversion& conversion)
{
    // A library movie is already where it belongs; only a fresh recording has to be moved.
    if (conversion.mode != GIFConversionMode::recordingToGIF)
        return;
    const ScreenCaptureStoreService::FileResult moved = m_screenCaptureStore->moveIntoLibrary(conversion.movieURL);
    if (!moved)
        presentError(moved.error().localizedDescription());
}

void GIFConverterFlowManager::finish(const Conversion& conversion)
{
    // Taken before the move, so the tracked duration covers the conversion and not the file
    // handling after it.
    const QDateTime finishTime = QDateTime::currentDateTime();
    const ScreenCaptureStoreService::FileResult moved = m_screenCaptureStore->moveIntoLibrary(conversion.gifExportURL);
    if (!moved) {
        presentError(moved.error().localizedDescription());
        return;
    }
    // The size has to be read before the recording is deleted below.
    const std::optional<qint64> movieSize = fileSizeAt(conversion.movieURL);
    // Deleted only after the GIF has reached the library: a failed move has returned above with
    // the recording still on disk.
    if (conversion.mode == GIFConversionMode::recordingToGIF)
        QFile::remove(conversion.movieURL.toLocalFile());
    const GIF gif(moved.value());
    trackConversion(conversion, gif, movieSize, finishTime);
    handOn(gif);
}

void GIFConverterFlowManager::trackConversion(const Conversion& conversion, const GIF& gif,
                                              std::optional<qint64> movieSize, const QDateTime& finishTime)
{
    // The duration is in milliseconds: a start at 10:00:00.000 and a finish at 10:00:02.500 give
    // 2500. Sizes and dimensions that are not known are left out below instead of being sent as
    // zero.
    AnalyticsProperties properties{
        {ActionProperty::convertedToType, gif.typeName()},
        {ActionProperty::screencastQuality, qualityTitle(m_inputSettings->videoQuality())},
        {ActionProperty::conversionDuration, qint64(conversion.startTime.msecsTo(finishTime))},
    };
    if (const std::optional<qint64> size = gif.fileSize())
        properties.emplace(ActionProperty::itemSize, *size);
    if (movieSize)
        properties.emplace(ActionProperty::itemSizeBeforeConversion, *movieSize);
    if (conversion.recordedArea) {
        properties.emplace(ActionProperty::width, conversion.recordedArea->width());
        properties.emplace(ActionProperty::height, conversion.recordedArea->height());
    }
    m_analyticsService->track(ActionType::converted, properties);
}

void GIFConverterFlowManager::handOn(const GIF& gif)
{
    const auto capture = std::make_shared<GIF>(gif);
    if (m_userStore->isLoggedIn()) {
        // The preparing state is set before the upload starts, so it can't overwrite a state the
        // upload sets later.
        m_shareStates->setPreparingState(capture);
        m_shareService->uploadGIF(gif);
        return;
    }
    // The notification is shown only when the copy reports success.
    if (m_pasteboardHelper->copy(QList<QUrl>{gif.fileURL()}))
        m_userNotificationsSender->showNotification(NotificationType::Kind::savedGIF, capture);
}

void GIFConverterFlowManager::presentError(const QString& message)
{
    // Captures the error presenter itself and not the manager, so the message still appears if the
    // manager is gone by then.
    MainQueue::async([presenter = m_errorPresenter, message] { presenter->presentError(message); });
}

} // namespace orvel
