#pragma once

#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/OCRRecognitionTask.h"

namespace orvel {

// Recognises the text of one image file on the index's reading queue, at
// background priority. The operation's thread only hands the work over: a
// busy machine may hold a reading off for a long time, and a cancel, as at
// quit, ends the operation without waiting for it.
class OCRRecognitionTextTask final : public OCRRecognitionTask {
public:
    OCRRecognitionTextTask(QUrl url, QString urlHashValue, std::shared_ptr<TextRecognizerService> textRecognitionService);

protected:
    bool isAsynchronous() const override { return true; }
    void run() override;
    // Also stops the engine at its next look at the request.
    void cancelled() override;

private:
    // Reads the file and its text, on the reading queue.
    void read();

    const std::shared_ptr<TextRecognizerService> m_textRecognitionService;
    TextRecognitionRequest m_request;
};

} // namespace orvel
