/*
 * Turns a movie into one text: it loads the tracks, then the duration, derives the frame times
 * from it and recognises the frames in turn on a serial queue. The atomic m_state links the
 * threads: cancel() sets it, and the steps after loading look at it before they go on. The
 * continuations hold the task weakly, so if it is gone when one runs, the completion is never
 * called.
 */
#include "app/library/ocr/OCRVideoRecognizerTask.h"

#include "app/library/MovieFrameReader.h"
#include "app/library/ocr/FrameSampling.h"
#include "app/library/ocr/ProcessQueue.h"

#include "OrvelShared/foundation/extensions/MovieAsset.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"

namespace orvel {

OCRVideoRecognizerTask::OCRVideoRecognizerTask(std::shared_ptr<TextRecognizerService> textRecognitionService,
                                               bool normalPriority)
    : m_textRecognitionService(std::move(textRecognitionService)), m_normalPriority(normalPriority)
{
}

void OCRVideoRecognizerTask::recognizeText(const QUrl& fileURL, Completion completion)
{
    m_state = OCRVideoRecognizerTaskState::executing;
    const std::shared_ptr<MovieAsset> asset = MovieAsset::create(fileURL);
    // Each continuation holds the asset, which its load holds only weakly.
    asset->loadTracks([weakSelf = weak_from_this(), asset, completion = std::move(completion)](bool tracksLoaded) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        if (!tracksLoaded) {
            self->loaded(asset, false, completion);
            return;
        }
        asset->loadDuration([weakSelf, asset, completion](bool durationLoaded) {
            if (const auto owner = weakSelf.lock())
                owner->loaded(asset, durationLoaded, completion);
        });
    });
}

void OCRVideoRecognizerTask::cancel()
{
    // The exchange succeeds only from executing, so a cancel before the start or after the end
    // changes nothing and leaves the request usable.
    auto executing = OCRVideoRecognizerTaskState::executing;
    if (m_state.compare_exchange_strong(executing, OCRVideoRecognizerTaskState::cancelled))
        m_request.cancel();
}

void OCRVideoRecognizerTask::loaded(const std::shared_ptr<MovieAsset>& asset, bool succeeded,
                                    const Completion& completion)
{
    // Looked at before the load's result, so a cancelled task reports an empty success even when
    // the load failed.
    if (m_state == OCRVideoRecognizerTaskState::cancelled) {
        completion(RecognitionOutcome::success(QString()));
        return;
    }
    if (!succeeded) {
        m_state = OCRVideoRecognizerTaskState::failed;
        completion(RecognitionOutcome::failure(OCRVideoRecognizerError::cantLoadTracks));
        return;
    }
    // The duration is dereferenced only here, past the check that its load succeeded.
    const QList<MediaTime> times = FrameSampling::movieFrameTimes(*asset->duration());
    const QueuePriority priority = m_normalPriority ? QueuePriority::normal : QueuePriority::background;
    // Each priority has its own queue under this label, so a movie of normal priority doesn't wait
    // behind background ones.
    processQueue(QStringLiteral("com.orvel.OCRVideoRecognizerQueue"), priority)
        .async([weakSelf = weak_from_this(), filePath = asset->url().toLocalFile(), times, completion] {
            if (const auto self = weakSelf.lock())
                self->recognizeFrames(filePath, times, completion);
        });
}

void OCRVideoRecognizerTask::recognizeFrames(const QString& filePath, const QList<MediaTime>& times,
                                             const Completion& completion)
{
    MovieFrameReader reader(filePath);
    QString text;
    for (const MediaTime& time : times) {
        if (m_state == OCRVideoRecognizerTaskState::cancelled) {
            printDebugLine(QStringLiteral("OCRVideo: Cancelled"));
            break;
        }
        const std::optional<QImage> frame = reader.frame(time.seconds());
        if (!frame) {
            printLine(QStringLiteral("OCRVideo: no picture can be decoded at %1 s")
                          .arg(time.seconds()));
            // A frame that can't be decoded costs only its own text; the later ones are still
            // read.
            continue;
        }
        // A failed recognition adds nothing, so a movie whose frames all fail ends as a success
        // with an empty text. The line break comes before each piece: "A" and "B" give a text that
        // starts with a break.
        if (const TextRecognitionResult result = m_textRecognitionService->recognizeText(*frame, m_request);
            result.isSuccess())
            text += QLatin1Char('\n') + result.value();
    }
    m_state = OCRVideoRecognizerTaskState::completed;
    completion(RecognitionOutcome::success(text));
}

} // namespace orvel
