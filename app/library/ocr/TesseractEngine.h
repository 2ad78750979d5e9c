#pragma once

#include "app/library/ocr/TextRecognitionRequest.h"
#include "app/library/ocr/TextRecognizerError.h"

#include "Platform/core/Result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace orvel {

// One started Tesseract engine. Starting one costs far more than a small
// recognition, so every thread keeps its own warm engine (an engine is not
// safe to share between threads) and restarts it only when the languages,
// the level or the data folder of a request change.
class TesseractEngine {
public:
    struct Line {
        QString text;
        // The box, in pixels of the image given, of each UTF-16 unit of the
        // text; empty for the blanks put between words. Filled on request.
        QList<QRect> characterBoxes;
    };
    using LinesResult = Result<QList<Line>, TextRecognizerError>;

    // Where the text of a picture is.
    struct Layout {
        int lineCount = 0;
        int medianLineHeight = 0;
        // The lines of each block of text, in reading order.
        QList<QList<QRect>> blockLines;
    };

    TesseractEngine();
    ~TesseractEngine();
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // The engine of the calling thread, kept until the thread ends.
    static TesseractEngine& ofCurrentThread();
    // How many engines are started now, on all threads: each holds its
    // language models in memory.
    static int startedCount();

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

    // Since when a started engine has read nothing; none while it reads or
    // before it starts. Any thread.
    std::optional<std::chrono::steady_clock::time_point> idleSince() const;
    // Ends the engine when it has been idle since before the time, and says
    // whether it did; an engine that is reading is left alone. Any thread.
    bool endIfIdleSince(std::chrono::steady_clock::time_point time);

private:
    // Holds the engine for one reading on its thread.
    class Reading {
    public:
        explicit Reading(TesseractEngine& engine);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        TesseractEngine& m_engine;
    };

    void end();
    // Nothing when the engine is ready for the request.
    std::optional<TextRecognizerError> prepare(const TextRecognitionRequest& request);
    // Gives the engine the grey picture, enlarged by the scale.
    void setImage(const QImage& gray, int scale);
    // Finds the page layout of the picture given.
    Layout analyseLayout();
    // Reads the picture given, or the part of it set, in reading order.
    LinesResult read(const TextRecognitionRequest& request, int scale, bool withCharacterBoxes);
    // Reads the pieces of the enlarged picture on the helper threads, each
    // with its own engine, and puts their lines together in piece order.
    static LinesResult readPiecesTogether(const QImage& pixels, int scale, const QList<QRect>& pieces,
                                          const TextRecognitionRequest& request, bool withCharacterBoxes);
    // Reads a helper thread's share of the pieces into their places of the results.
    void readShare(const QList<qsizetype>& share, const QImage& pixels, int scale, const QList<QRect>& pieces,
                   const TextRecognitionRequest& request, bool withCharacterBoxes,
                   std::vector<std::optional<LinesResult>>& results);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    QString m_languages;
    QString m_dataDirectory;
    TextRecognitionLevel m_level = TextRecognitionLevel::accurate;
    // Held while the engine reads, so that it is never ended meanwhile.
    std::mutex m_reading;
    // The clock's count when the engine last ended a reading while started;
    // kNotIdle while it reads or holds no models.
    static constexpr std::chrono::steady_clock::rep kNotIdle = std::numeric_limits<std::chrono::steady_clock::rep>::max();
    std::atomic<std::chrono::steady_clock::rep> m_idleSince = kNotIdle;
};

} // namespace orvel
