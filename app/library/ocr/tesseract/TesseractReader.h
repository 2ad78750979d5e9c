#pragma once

#include "app/library/ocr/TextEngineModule.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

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
// recognition, so an engine is kept warm (it is not safe to share between
// threads) and restarts only when the languages, the level or the data folder
// of a request change.
class TesseractReader final : public TextReader {
public:
    // Where the text of a picture is.
    struct Layout {
        int lineCount = 0;
        int medianLineHeight = 0;
        // The lines of each block of text, in reading order.
        QList<QList<QRect>> blockLines;
    };

    TesseractReader();
    ~TesseractReader() override;
    TesseractReader(const TesseractReader&) = delete;
    TesseractReader& operator=(const TesseractReader&) = delete;

    // How many engines are started now, on all threads: each holds its
    // language models in memory.
    static int startedCount();

    // Fails when the engine cannot start for the request's languages, or
    // when the request is cancelled meanwhile.
    TextReading read(const QImage& image, const TextRecognitionRequest& request, const QString& dataDirectory,
                     bool withCharacterBoxes) override;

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
        explicit Reading(TesseractReader& engine);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        TesseractReader& m_engine;
    };

    // The engine of a helper thread, kept until the thread ends.
    static TesseractReader& ofCurrentThread();

    void end();
    // Whether the engine is ready for the request.
    bool prepare(const TextRecognitionRequest& request, const QString& directory);
    // Gives the engine the grey picture, enlarged by the scale.
    void setImage(const QImage& gray, int scale);
    // Finds the page layout of the picture given.
    Layout analyseLayout();
    // Reads the picture given, or the part of it set, in reading order.
    TextReading recognize(const TextRecognitionRequest& request, int scale, bool withCharacterBoxes);
    // Reads the pieces of the enlarged picture on the helper threads, each
    // with its own engine, and puts their lines together in piece order.
    static TextReading readPiecesTogether(const QImage& pixels, int scale, const QList<QRect>& pieces,
                                          const TextRecognitionRequest& request, const QString& dataDirectory,
                                          bool withCharacterBoxes);
    // Reads a helper thread's share of the pieces into their places of the results.
    void readShare(const QList<qsizetype>& share, const QImage& pixels, int scale, const QList<QRect>& pieces,
                   const TextRecognitionRequest& request, const QString& dataDirectory, bool withCharacterBoxes,
                   std::vector<TextReading>& results);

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
