#include "app/library/ocr/OCRRecognitionTextTask.h"

#include <QImageReader>

namespace orvel {

OCRRecognitionTextTask::OCRRecognitionTextTask(QUrl url, QString urlHashValue,
                                               std::shared_ptr<TextRecognizerService> textRecognitionService)
    : OCRRecognitionTask(std::move(url), std::move(urlHashValue), QStringLiteral("OCR Task"))
    , m_textRecognitionService(std::move(textRecognitionService))
{
}

void OCRRecognitionTextTask::run()
{
    QImageReader reader(url().toLocalFile());
    if (!reader.canRead()) {
        finishWith(RecognitionOutcome::failure(TextRecognizerError::fileIsntImage(url())));
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        finishWith(RecognitionOutcome::failure(TextRecognizerError::cantGetCGImage()));
        return;
    }
    const TextRecognitionResult result = m_textRecognitionService->recognizeText(image, m_request);
    finishWith(result.isSuccess() ? RecognitionOutcome::success(result.value())
                                  : RecognitionOutcome::failure(result.error()));
}

void OCRRecognitionTextTask::cancelled()
{
    m_request.cancel();
    OCRRecognitionTask::cancelled();
}

} // namespace orvel
