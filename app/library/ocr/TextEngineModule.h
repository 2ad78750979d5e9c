#pragma once

#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognitionRequest.h"

#include <QImage>
#include <QList>
#include <QString>

namespace orvel {

// What one reading by the text engine module gives.
struct TextReading {
    enum class Failure {
        none,
        // The engine can't start for the languages in the data folder.
        engineUnavailable,
        // The image has no pixels.
        noPixels,
        cancelled,
        // The engine ran and failed.
        unreadable,
    };
    Failure failure = Failure::none;
    QList<TesseractEngine::Line> lines;
};

// One warm engine of the module, for one thread at a time.
class TextReader {
public:
    virtual ~TextReader() = default;
    // The lines of text in the image, in reading order; empty lines and
    // noise are left out.
    virtual TextReading read(const QImage& image, const TextRecognitionRequest& request,
                             const QString& dataDirectory, bool withCharacterBoxes) = 0;
};

// The text engine lives in a module of its own, loaded on the first
// recognition: Tesseract and its image library cost the program's start a
// great deal. Its entry points, looked up by these names:
namespace TextEngineModule {
inline constexpr const char* fileName = "OrvelTextEngine.so";
inline constexpr const char* createReader = "orvelCreateTextReader";
inline constexpr const char* startedCount = "orvelStartedTextEngines";
inline constexpr const char* setIdleTime = "orvelSetTextEngineIdleTime";
inline constexpr const char* setAllEndedHandler = "orvelSetTextEnginesEndedHandler";
// A new reader, owned by the caller.
using CreateReader = TextReader*();
// How many engines are started now, on all threads.
using StartedCount = int();
// Sets how many milliseconds a started engine may read nothing before it
// ends, and gives the time it replaces.
using SetIdleTime = long long(long long milliseconds);
// Sets the function called, on a thread of the module's, each time idle
// engines ended and none is left started.
using SetAllEndedHandler = void(void (*handler)());
} // namespace TextEngineModule

} // namespace orvel
