/*
 * Gathers the text of sampled GIF frames on a background queue and reports it through one
 * completion call. An atomic state links that run with cancel, which may come from another thread:
 * cancelling changes the state, which ends the loop at its next frame, and cancels the request
 * shared by the frames' recognitions.
 */
#include "app/library/ocr/OCRGIFRecognizerTask.h"

#include "app/library/ocr/FrameSampling.h"
#include "app/library/ocr/ProcessQueue.h"
#include "app/library/ocr/TextReadingPicture.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QImageReader>

namespace orvel {

OCRGIFRecognizerTask::OCRGIFRecognizerTask(std::shared_ptr<TextRecognizerService> textRecognitionService)
    : m_textRecognitionService(std::move(textRecognitionService))
{
}

void OCRGIFRecognizerTask::recognizeText(const QUrl& fileURL, Completion completion)
{
    processQueue(QStringLiteral("com.orvel.OCRGIFRecognizerQueue"), QueuePriority::background)
        .async([weakSelf = weak_from_this(), fileURL, completion = std::move(completion)] {
            // A task released before its turn does nothing, and its completion never runs.
            if (const auto self = weakSelf.lock())
                self->recognize(fileURL, completion);
        });
}

void OCRGIFRecognizerTask::cancel()
{
    auto executing = OCRVideoRecognizerTaskState::executing;
    // Succeeds only from executing, so a cancel before the start or after the end changes nothing.
    if (m_state.compare_exchange_strong(executing, OCRVideoRecognizerTaskState::cancelled))
        m_request.cancel();
}

void OCRGIFRecognizerTask::recognize(const QUrl& fileURL, const Completion& completion)
{
    m_state = OCRVideoRecognizerTaskState::executing;
    QImageReader reader(fileURL.toLocalFile());
    // A GIF too large to read is no GIF to recognise either.
    const TextReadingPicture::Fit fit = reader.canRead() ? TextReadingPicture::fit(reader) : TextReadingPicture::Fit::tooLarge;
    if (fit == TextReadingPicture::Fit::tooLarge) {
        m_state = OCRVideoRecognizerTaskState::failed;
        completion(RecognitionOutcome::failure(OCRGIFRecognizerError::cantOpenGifFile));
        return;
    }

    QString text;
    int nextFrame = 0;
    for (const int index : FrameSampling::gifFrameIndices(reader.imageCount())) {
        printDebugLine(QStringLiteral("GIF i = %1").arg(index));
        if (m_state == OCRVideoRecognizerTaskState::cancelled) {
            printDebugLine(QStringLiteral("OCRGIF: Cancelled"));
            break;
        }
        QImage frame;
        // Held to the end of the pass, so it covers the recognition as well as the decoding.
        const std::unique_lock turn = TextReadingPicture::turnToDecode(fit);
        // Reads up to the wanted frame and keeps the last: after frame 0, index 15 takes fifteen
        // reads, 1 to 15.
        while (nextFrame <= index) {
            frame = reader.read();
            ++nextFrame;
        }
        if (frame.isNull())
            continue;
        // A frame whose recognition fails adds nothing; texts "a" and "b" give "\na\nb".
        if (const TextRecognitionResult result = m_textRecognitionService->recognizeText(frame, m_request);
            result.isSuccess())
            text += QLatin1Char('\n') + result.value();
    }
    // Also reached after a cancel, with the text gathered until then.
    m_state = OCRVideoRecognizerTaskState::completed;
    completion(RecognitionOutcome::success(text));
}

} // namespace orvel
