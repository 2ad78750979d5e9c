#include "app/library/ocr/OCRRecognitionTextTask.h"

#include "app/library/ocr/ProcessQueue.h"
#include "app/library/ocr/TextReadingPicture.h"

#include "OrvelUI/images/PictureFiles.h"
#include "Platform/dispatch/UnawaitedWork.h"

namespace orvel {

OCRRecognitionTextTask::OCRRecognitionTextTask(QUrl url, QString urlHashValue,
                                               std::shared_ptr<TextRecognizerService> textRecognitionService)
    : OCRRecognitionTask(std::move(url), std::move(urlHashValue), QStringLiteral("OCR Task"))
    , m_textRecognitionService(std::move(textRecognitionService))
{
}

void OCRRecognitionTextTask::run()
{
    // The work holds the operation, and so the request the engine looks at,
    // until it returns.
    indexReadingQueue(QueuePriority::background)
        .async([self = std::static_pointer_cast<OCRRecognitionTextTask>(shared_from_this())] { self->read(); });
}

void OCRRecognitionTextTask::read()
{
    const UnawaitedWork work;
    // Cancelled while it waited: nothing to tell, and the next start reads
    // the file again.
    if (!work.mayRun() || isCancelled())
        return;
    // A file that can't be read as a picture, as well as one whose picture is
    // broken, is no picture to recognise.
    const TextReadingPicture::Read image = PictureFiles::readTrustingName(url().toLocalFile(), &TextReadingPicture::read);
    if (image.tooLarge) {
        finishWith(RecognitionOutcome::failure(TextRecognizerError::recognizeTextRequestError(
            QStringLiteral("The picture is too large to read"))));
        return;
    }
    if (!image.picture) {
        finishWith(RecognitionOutcome::failure(TextRecognizerError::fileIsntImage(url())));
        return;
    }
    const TextRecognitionResult result = m_textRecognitionService->recognizeText(*image.picture, m_request);
    finishWith(result.isSuccess() ? RecognitionOutcome::success(result.value())
                                  : RecognitionOutcome::failure(result.error()));
}

void OCRRecognitionTextTask::cancelled()
{
    m_request.cancel();
    OCRRecognitionTask::cancelled();
}

} // namespace orvel
