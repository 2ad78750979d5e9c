#pragma once

#include "app/library/ocr/TextRecognitionRequest.h"
#include "app/library/ocr/TextRecognizerError.h"
#include "app/library/ocr/TextRecognizerLanguage.h"

#include "Platform/core/Result.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

namespace orvel {

using TextRecognitionResult = Result<QString, TextRecognizerError>;

// The one text recogniser of the application: every feature that reads text
// from pictures goes through it. Recognition runs on the caller's thread and
// keeps no state between calls, so any thread may call it, several at once.
class TextRecognizerService {
public:
    virtual ~TextRecognizerService() = default;

    // The text of the image: its lines in reading order, each followed by a
    // line feed; empty when the image holds no text. The request, configured
    // here with the user's language, may be cancelled from another thread
    // while the engine runs.
    virtual TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) = 0;
    TextRecognitionResult recognizeText(const QImage& image)
    {
        TextRecognitionRequest request;
        return recognizeText(image, request);
    }

    // Gives the request the accurate level and the languages.
    virtual void configureRequest(TextRecognitionRequest& request, const QStringList& languages) const = 0;
    // The language recognised when the user chose none: English when it is
    // installed, else the first installed language.
    virtual QString defaultRecognitionLanguage() const = 0;
    // The installed language codes, in the engine's order.
    virtual QStringList supportedRecognitionLanguages() const = 0;
    virtual QList<TextRecognizerLanguage> supportedLanguages() const = 0;
};

} // namespace orvel
