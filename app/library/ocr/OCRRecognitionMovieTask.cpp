/*
 * Runs a movie or GIF recognition as a queue task: run() only starts the internal task, whose
 * completion later finishes this one.
 */
#include "app/library/ocr/OCRRecognitionMovieTask.h"

namespace orvel {

OCRRecognitionMovieTask::OCRRecognitionMovieTask(QUrl url, QString urlHashValue,
                                                 std::shared_ptr<OCRMovieTask> internalTask)
    : OCRRecognitionTask(std::move(url), std::move(urlHashValue), QStringLiteral("OCR Video Task"))
    , m_internalTask(std::move(internalTask))
{
}

void OCRRecognitionMovieTask::run()
{
    // Weak, because this object owns the internal task that receives the callback: a strong
    // pointer kept there would form a cycle.
    const std::weak_ptr<OCRRecognitionMovieTask> weakSelf =
        std::static_pointer_cast<OCRRecognitionMovieTask>(shared_from_this());
    m_internalTask->recognizeText(url(), [weakSelf](const RecognitionOutcome& outcome) {
        if (const auto self = weakSelf.lock())
            self->finishWith(outcome);
    });
}

void OCRRecognitionMovieTask::cancelled()
{
    m_internalTask->cancel();
    OCRRecognitionTask::cancelled();
}

} // namespace orvel
