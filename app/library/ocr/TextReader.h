#pragma once

#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognitionRequest.h"

#include <QImage>
#include <QList>
#include <QString>

namespace orvel {

// What one reading by the text engine gives.
struct TextReading {
    enum class Failure {
        none,
        // The engine can't start for the languages in the data folder.
        engineUnavailable,
        // The image has no pixels.
        noPixels,
        cancelled,
        // The engine ran and failed, or its worker ended or answered nonsense.
        unreadable,
    };
    Failure failure = Failure::none;
    QList<TesseractEngine::Line> lines;
};

// One warm engine, for one thread at a time.
class TextReader {
public:
    virtual ~TextReader() = default;
    // The lines of text in the image, in reading order; empty lines and
    // noise are left out.
    virtual TextReading read(const QImage& image, const TextRecognitionRequest& request,
                             const QString& dataDirectory, bool withCharacterBoxes) = 0;
};

} // namespace orvel
