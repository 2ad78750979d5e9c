#include "app/library/ocr/tesseract/TesseractReader.h"

#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include "Platform/dispatch/ThreadPriority.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <vector>
#include <numeric>

namespace orvel {

namespace {

// Lines the engine reads with less confidence than this (0 to 100) are the
// shapes of icons, borders and photographs rather than text.
constexpr float kMinimumLineConfidence = 20.0f;

// Captures come from screens, which the engine would otherwise take for
// 70-dot-per-inch scans.
constexpr int kScreenDotsPerInch = 96;

// A picture with this many lines of text, such as a full screen, is read by
// several engines at once, a share of its lines each.
constexpr int kSharedReadingLineCount = 40;
constexpr int kMostHelperReaders = 4;

// The threads that read shares of large pictures. They never expire, so that
// their engines stay warm.
QThreadPool& helperReaders()
{
    static QThreadPool* readers = [] {
        auto* pool = new QThreadPool;
        pool->setExpiryTimeout(-1);
        pool->setMaxThreadCount(std::min(kMostHelperReaders, QThread::idealThreadCount()));
        return pool;
    }();
    return *readers;
}

// Work asked for at background priority keeps to its own thread, and a
// machine of one processor gains nothing from sharing.
bool mayShareWork()
{
    return !isCurrentThreadAtBackgroundPriority() && helperReaders().maxThreadCount() > 1;
}

// The engine misses letters only a few pixels high, and screen text is
// small: pictures whose text lines are low are enlarged before reading.
int enlargement(int medianLineHeight)
{
    if (medianLineHeight < 8)
        return 3;
    if (medianLineHeight < 12)
        return 2;
    return 1;
}

// Grey pixels on white.
QImage engineImage(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

QString takeText(char* text)
{
    const QString value = QString::fromUtf8(text);
    delete[] text;
    return value;
}

QRect symbolBox(const tesseract::ResultIterator& iterator, int scale)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!iterator.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
        return {};
    const auto down = [scale](int value) { return value / scale; };
    const auto up = [scale](int value) { return (value + scale - 1) / scale; };
    return QRect(QPoint(down(left), down(top)), QPoint(up(right) - 1, up(bottom) - 1));
}

// The blocks of text cut into pieces of at most the given number of lines, in
// reading order. A cut between two lines of a block lies halfway between them;
// where a block ends, the piece keeps a margin of half a line, since the
// engine misreads letters that touch the edge of what it reads.
QList<QRect> piecesOf(const TesseractReader::Layout& layout, int linesPerPiece, const QRect& bounds)
{
    const int margin = std::max(2, layout.medianLineHeight / 2);
    QList<QRect> pieces;
    for (const QList<QRect>& lines : layout.blockLines) {
        for (qsizetype first = 0; first < lines.size(); first += linesPerPiece) {
            const qsizetype last = std::min<qsizetype>(first + linesPerPiece, lines.size()) - 1;
            QRect piece;
            for (qsizetype index = first; index <= last; ++index)
                piece |= lines[index];
            piece.setLeft(piece.left() - margin);
            piece.setRight(piece.right() + margin);
            piece.setTop(first == 0 ? piece.top() - margin : (lines[first - 1].bottom() + lines[first].top()) / 2);
            piece.setBottom(last == lines.size() - 1 ? piece.bottom() + margin
                                                     : (lines[last].bottom() + lines[last + 1].top()) / 2);
            pieces.append(piece.intersected(bounds));
        }
    }
    return pieces;
}

std::atomic<int> startedEngines = 0;

bool isCancelled(void* request, int)
{
    return static_cast<const TextRecognitionRequest*>(request)->isCancelled();
}

TextReading failed(TextReading::Failure failure)
{
    return TextReading{failure, {}};
}

} // namespace

TesseractReader::TesseractReader()
{
    // The engine's inner loops would otherwise start threads of their own on
    // every core for each line; the queues that call it already share the
    // processor between recognitions, so each engine stays on its thread.
    omp_set_max_active_levels(0);
}

TesseractReader::~TesseractReader()
{
    end();
}

void TesseractReader::end()
{
    if (!m_api)
        return;
    m_api->End();
    m_api.reset();
    --startedEngines;
    // The engines share their dictionaries, megabytes a language, through a
    // cache of Tesseract's own that keeps them after the last engine using
    // them has ended; only those no engine uses are dropped.
    tesseract::TessBaseAPI::ClearPersistentCache();
}

int TesseractReader::startedCount()
{
    return startedEngines;
}

TesseractReader& TesseractReader::ofCurrentThread()
{
    thread_local TesseractReader reader;
    return reader;
}

bool TesseractReader::prepare(const TextRecognitionRequest& request, const QString& directory)
{
    const QString languages = request.recognitionLanguages().join(QLatin1Char('+'));
    if (m_api && languages == m_languages && request.recognitionLevel() == m_level && directory == m_dataDirectory)
        return true;
    end();
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(directory.toUtf8().constData(), languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    m_api = std::move(api);
    ++startedEngines;
    // The engine's remarks about each picture are of no use to anyone.
    m_api->SetVariable("debug_file", "/dev/null");
    m_api->SetPageSegMode(request.recognitionLevel() == TextRecognitionLevel::accurate ? tesseract::PSM_AUTO
                                                                                     : tesseract::PSM_SPARSE_TEXT);
    m_languages = languages;
    m_level = request.recognitionLevel();
    m_dataDirectory = directory;
    return true;
}

void TesseractReader::setImage(const QImage& gray, int scale)
{
    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    m_api->SetSourceResolution(kScreenDotsPerInch * scale);
}

TesseractReader::Layout TesseractReader::analyseLayout()
{
    Layout layout;
    std::unique_ptr<tesseract::PageIterator> iterator(m_api->AnalyseLayout());
    QList<int> heights;
    if (iterator) {
        do {
            if (!PTIsTextType(iterator->BlockType()))
                continue;
            if (iterator->IsAtBeginningOf(tesseract::RIL_BLOCK) || layout.blockLines.isEmpty())
                layout.blockLines.append(QList<QRect>());
            int left = 0, top = 0, right = 0, bottom = 0;
            if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
                layout.blockLines.last().append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
                heights.append(bottom - top);
            }
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    layout.lineCount = int(heights.size());
    if (!heights.isEmpty()) {
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        layout.medianLineHeight = heights[heights.size() / 2];
    }
    return layout;
}

TextReading TesseractReader::read(const QImage& image, const TextRecognitionRequest& request,
                                  const QString& dataDirectory, bool withCharacterBoxes)
{
    if (request.isCancelled())
        return failed(TextReading::Failure::cancelled);
    if (!prepare(request, dataDirectory))
        return failed(TextReading::Failure::engineUnavailable);
    if (image.isNull())
        return failed(TextReading::Failure::noPixels);

    // The page layout found at the picture's own size tells how high its text
    // is; the recognition reuses it unless the picture has to be enlarged.
    const QImage gray = engineImage(image);
    setImage(gray, 1);
    const Layout layout = analyseLayout();
    // The layout analysis has no look at the request of its own.
    if (request.isCancelled() || layout.lineCount == 0) {
        m_api->Clear();
        return request.isCancelled() ? failed(TextReading::Failure::cancelled) : TextReading{};
    }
    const int scale = enlargement(layout.medianLineHeight);
    const QImage pixels =
        scale > 1 ? gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : gray;
    if (layout.lineCount >= kSharedReadingLineCount && mayShareWork()) {
        m_api->Clear();
        const int linesPerPiece = (layout.lineCount + helperReaders().maxThreadCount() - 1) / helperReaders().maxThreadCount();
        QList<QRect> pieces;
        for (const QRect& piece : piecesOf(layout, linesPerPiece, gray.rect()))
            pieces.append(QRect(piece.topLeft() * scale, piece.size() * scale));
        return readPiecesTogether(pixels, scale, pieces, request, dataDirectory, withCharacterBoxes);
    }
    if (scale > 1)
        setImage(pixels, scale);
    TextReading lines = recognize(request, scale, withCharacterBoxes);
    m_api->Clear();
    return lines;
}

TextReading TesseractReader::readPiecesTogether(const QImage& pixels, int scale, const QList<QRect>& pieces,
                                                const TextRecognitionRequest& request, const QString& dataDirectory,
                                                bool withCharacterBoxes)
{
    // The largest pieces are dealt out first, each to the reader with the
    // least area so far.
    QThreadPool& readers = helperReaders();
    QList<qsizetype> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&pieces](qsizetype a, qsizetype b) {
        return qint64(pieces[a].width()) * pieces[a].height() > qint64(pieces[b].width()) * pieces[b].height();
    });
    QList<QList<qsizetype>> shares(std::min<qsizetype>(readers.maxThreadCount(), pieces.size()));
    QList<qint64> shareAreas(shares.size(), 0);
    for (const qsizetype piece : order) {
        const qsizetype least = std::min_element(shareAreas.begin(), shareAreas.end()) - shareAreas.begin();
        shares[least].append(piece);
        shareAreas[least] += qint64(pieces[piece].width()) * pieces[piece].height();
    }

    std::vector<TextReading> results(size_t(pieces.size()));
    std::latch done(shares.size());
    for (const QList<qsizetype>& share : shares) {
        readers.start([&, share] {
            ofCurrentThread().readShare(share, pixels, scale, pieces, request, dataDirectory, withCharacterBoxes,
                                        results);
            done.count_down();
        });
    }
    done.wait();

    TextReading together;
    for (TextReading& result : results) {
        if (result.failure != TextReading::Failure::none)
            return result;
        together.lines += std::move(result.lines);
    }
    return together;
}

void TesseractReader::readShare(const QList<qsizetype>& share, const QImage& pixels, int scale,
                                const QList<QRect>& pieces, const TextRecognitionRequest& request,
                                const QString& dataDirectory, bool withCharacterBoxes,
                                std::vector<TextReading>& results)
{
    const bool prepared = prepare(request, dataDirectory);
    if (prepared)
        setImage(pixels, scale);
    for (const qsizetype piece : share) {
        if (!prepared) {
            results[size_t(piece)] = failed(TextReading::Failure::engineUnavailable);
            continue;
        }
        m_api->SetRectangle(pieces[piece].x(), pieces[piece].y(), pieces[piece].width(), pieces[piece].height());
        results[size_t(piece)] = recognize(request, scale, withCharacterBoxes);
    }
    if (m_api)
        m_api->Clear();
}

TextReading TesseractReader::recognize(const TextRecognitionRequest& request, int scale, bool withCharacterBoxes)
{
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &isCancelled;
    monitor.cancel_this = const_cast<TextRecognitionRequest*>(&request);
    const int status = m_api->Recognize(&monitor);
    if (request.isCancelled())
        return failed(TextReading::Failure::cancelled);
    if (status != 0)
        return failed(TextReading::Failure::unreadable);

    QList<TesseractEngine::Line> lines;
    QList<float> confidences;
    std::unique_ptr<tesseract::ResultIterator> iterator(m_api->GetIterator());
    if (iterator) {
        do {
            const QString symbol = takeText(iterator->GetUTF8Text(tesseract::RIL_SYMBOL));
            if (iterator->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || lines.isEmpty()) {
                lines.append(TesseractEngine::Line());
                confidences.append(iterator->Confidence(tesseract::RIL_TEXTLINE));
            } else if (iterator->IsAtBeginningOf(tesseract::RIL_WORD)) {
                lines.last().text += QLatin1Char(' ');
                if (withCharacterBoxes)
                    lines.last().characterBoxes.append(QRect());
            }
            TesseractEngine::Line& line = lines.last();
            line.text += symbol;
            if (withCharacterBoxes) {
                const QRect box = symbolBox(*iterator, scale);
                for (qsizetype unit = 0; unit < symbol.size(); ++unit)
                    line.characterBoxes.append(box);
            }
        } while (iterator->Next(tesseract::RIL_SYMBOL));
    }

    TextReading readable;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (confidences[index] >= kMinimumLineConfidence && !lines[index].text.trimmed().isEmpty())
            readable.lines.append(std::move(lines[index]));
    }
    return readable;
}

} // namespace orvel
