#pragma once

#include "app/library/ocr/TextReader.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace orvel {

// One started Tesseract engine, in the text engine's worker process. Starting
// one costs far more than a small recognition, so an engine is kept warm (it
// is not safe to share between threads) and restarts only when the languages,
// the level or the data folder of a request change. It ends with the worker.
class TesseractReader final {
public:
    // Where the text of a picture is.
    struct Layout {
        int lineCount = 0;
        int medianLineHeight = 0;
        // The lines of each block of text, in reading order.
        QList<QList<QRect>> blockLines;
    };

    TesseractReader();
    ~TesseractReader();
    TesseractReader(const TesseractReader&) = delete;
    TesseractReader& operator=(const TesseractReader&) = delete;

    // How many engines are started now, on all threads: each holds its
    // language models in memory.
    static int startedCount();

    // Fails when the engine cannot start for the request's languages, or
    // when the request is cancelled meanwhile.
    TextReading read(const QImage& image, const TextRecognitionRequest& request, const QString& dataDirectory,
                     bool withCharacterBoxes);

private:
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
};

} // namespace orvel
