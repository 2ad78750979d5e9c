#pragma once

#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/ProcessQueue.h"

#include <memory>

namespace orvel {

// Hands every recognition to one thread of the given priority and waits for
// it there: however many queues read files for the index, they share one warm
// engine, and a background one takes neither the processor nor the disk from
// the user.
class BackgroundTextRecognizer final : public TextRecognizerService {
public:
    BackgroundTextRecognizer(std::shared_ptr<TextRecognizerService> recognizer, QueuePriority priority);

    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override;
    using TextRecognizerService::recognizeText;

    void configureRequest(TextRecognitionRequest& request, const QStringList& languages) const override;
    QString defaultRecognitionLanguage() const override;
    QStringList supportedRecognitionLanguages() const override;
    QList<TextRecognizerLanguage> supportedLanguages() const override;

private:
    const std::shared_ptr<TextRecognizerService> m_recognizer;
    SerialQueue& m_queue;
};

} // namespace orvel
