#pragma once

#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/OCRRecognitionTask.h"

namespace orvel {

// Recognises the text of one image file, on the queue's thread.
class OCRRecognitionTextTask final : public OCRRecognitionTask {
public:
    OCRRecognitionTextTask(QUrl url, QString urlHashValue, std::shared_ptr<TextRecognizerService> textRecognitionService);

protected:
    void run() override;
    // Also stops the engine at its next look at the request.
    void cancelled() override;

private:
    const std::shared_ptr<TextRecognizerService> m_textRecognitionService;
    TextRecognitionRequest m_request;
};

} // namespace orvel
