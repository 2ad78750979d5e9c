#pragma once

#include "app/library/ocr/TextRecognitionRequest.h"
#include "app/library/ocr/TextRecognizerError.h"

#include "Platform/core/Result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace orvel {

class TextReader;

// One Tesseract engine, started on its first recognition. Starting one costs
// far more than a small recognition, so every thread keeps its own warm
// engine (an engine is not safe to share between threads) and restarts it
// only when the languages, the level or the data folder of a request change.
// Engines idle for a while end, to give their memory back, and start again on
// the next recognition. Each thread's engine reads in a worker process of its
// own (WorkerTextReader), which that thread starts; when the worker can't
// start, every recognition fails as an engine that can't start.
class TesseractEngine {
public:
    struct Line {
        QString text;
        // The box, in pixels of the image given, of each UTF-16 unit of the
        // text; empty for the blanks put between words. Filled on request.
        QList<QRect> characterBoxes;
    };
    using LinesResult = Result<QList<Line>, TextRecognizerError>;

    TesseractEngine();
    ~TesseractEngine();
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // The engine of the calling thread, kept until the thread ends.
    static TesseractEngine& ofCurrentThread();
    // How many engines are started now, on all threads: each holds its
    // language models in memory.
    static int startedCount();
    // Sets how long a started engine, on any thread, may read nothing before
    // it ends and gives its memory back (30 seconds unless set), and gives the
    // time it replaces.
    static std::chrono::milliseconds setIdleTime(std::chrono::milliseconds idleTime);
    // Sets the function called, on a thread of the engines' own, each time
    // idle engines ended and none is left started, and gives the one it
    // replaces. Unless set, what the readings ran goes back to idle then.
    using AllEndedHandler = void();
    static AllEndedHandler* setAllEndedHandler(AllEndedHandler* handler);

    // The folder of the engine's language data: $TESSDATA_PREFIX, else the
    // folder of the installed data.
    static QString dataDirectory();
    // The installed languages, in name order; the orientation-detection data
    // is no language.
    static QStringList installedLanguages();

    // The lines of text in the image, in reading order; empty lines and
    // noise are left out. Fails when the engine cannot start for the
    // request's languages, or when the request is cancelled meanwhile.
    LinesResult recognizeLines(const QImage& image, const TextRecognitionRequest& request,
                               bool withCharacterBoxes = false);

private:
    std::unique_ptr<TextReader> m_reader;
};

} // namespace orvel
