/*
 * Wraps another recognizer so that its readings run one after another on the queue that
 * indexReadingQueue gives for the priority, while the other calls are passed straight on.
 */
#include "app/library/ocr/BackgroundTextRecognizer.h"

namespace orvel {

BackgroundTextRecognizer::BackgroundTextRecognizer(std::shared_ptr<TextRecognizerService> recognizer,
                                                   QueuePriority priority)
    : m_recognizer(std::move(recognizer))
    , m_queue(indexReadingQueue(priority))
{
}

TextRecognitionResult BackgroundTextRecognizer::recognizeText(const QImage& image, TextRecognitionRequest& request)
{
    // The caller waits, so the request stays where a cancel can reach it.
    return m_queue.sync([&] { return m_recognizer->recognizeText(image, request); });
}

// Runs on the caller's thread, as do the language queries below, so it doesn't wait for a reading
// under way but may overlap one on the wrapped recognizer.
void BackgroundTextRecognizer::configureRequest(TextRecognitionRequest& request, const QStringList& languages) const
{
    m_recognizer->configureRequest(request, languages);
}

QString BackgroundTextRecognizer::defaultRecognitionLanguage() const
{
    return m_recognizer->defaultRecognitionLanguage();
}

QStringList BackgroundTextRecognizer::supportedRecognitionLanguages() const
{
    return m_recognizer->supportedRecognitionLanguages();
}

QList<TextRecognizerLanguage> BackgroundTextRecognizer::supportedLanguages() const
{
    return m_recognizer->supportedLanguages();
}

} // namespace orvel
