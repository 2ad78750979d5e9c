/*
 * Runs text recognition through a reader kept for each thread, and turns the reader's failures
 * into the errors callers see. recognizeLines first asks whether work may still run, makes the
 * reader on the first call, then hands it the picture, the request and the current data folder.
 * The threads share one IdleEngineRelease, reached through engineRelease(), which counts started
 * engines and holds the idle time and the handler for when all have ended.
 */
#include "app/library/ocr/TesseractEngine.h"

#include "app/library/ocr/IdleEngineRelease.h"
#include "app/library/ocr/WorkerTextReader.h"

#include "Platform/dispatch/UnawaitedWork.h"
#include "Platform/memory/IdleCode.h"

#include <QDir>

namespace orvel {

namespace {

// Once the last worker has ended, what the readings ran here goes back to
// idle too: picture decoding, the exchange with the workers.
IdleEngineRelease& engineRelease()
{
    // Initialised once, at the first call from any thread, so the default handler is installed a
    // single time and can't overwrite one set later.
    static IdleEngineRelease& release = []() -> IdleEngineRelease& {
        IdleEngineRelease::shared().setAllEndedHandler([] { IdleCode::returnToIdle(); });
        return IdleEngineRelease::shared();
    }();
    return release;
}

// Success has no error of its own: recognizeLines calls this only for a failed reading or a
// refused start.
TextRecognizerError failure(TextReading::Failure failure, const TextRecognitionRequest& request)
{
    switch (failure) {
    case TextReading::Failure::noPixels:
        return TextRecognizerError::cantGetCGImage();
    case TextReading::Failure::cancelled:
        return TextRecognizerError::recognizeTextRequestError(QStringLiteral("The text recognition was cancelled"));
    case TextReading::Failure::unreadable:
        return TextRecognizerError::recognizeTextRequestError(
            QStringLiteral("The text recognition engine failed to read the picture"));
    case TextReading::Failure::none:
    case TextReading::Failure::engineUnavailable:
        break;
    }
    return TextRecognizerError::engineUnavailable(
        QStringLiteral("The text recognition engine can't start for the languages \"%1\" in %2")
            .arg(request.recognitionLanguages().join(QLatin1Char('+')), TesseractEngine::dataDirectory()));
}

} // namespace

TesseractEngine::TesseractEngine() = default;

// Defined here because the header only declares TextReader, and destroying m_reader needs the
// whole type.
TesseractEngine::~TesseractEngine() = default;

TesseractEngine& TesseractEngine::ofCurrentThread()
{
    thread_local TesseractEngine engine;
    return engine;
}

int TesseractEngine::startedCount()
{
    return engineRelease().startedEngines();
}

std::chrono::milliseconds TesseractEngine::setIdleTime(std::chrono::milliseconds idleTime)
{
    return engineRelease().setIdleTime(idleTime);
}

// Going through engineRelease() installs the default handler first, so the first caller gets that
// one back and its own stays in place.
TesseractEngine::AllEndedHandler* TesseractEngine::setAllEndedHandler(AllEndedHandler* handler)
{
    return engineRelease().setAllEndedHandler(handler);
}

QString TesseractEngine::dataDirectory()
{
    // A variable set to nothing counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("TESSDATA_PREFIX");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORVEL_TESSDATA_DIR) : fromEnvironment;
}

QStringList TesseractEngine::installedLanguages()
{
    QStringList languages;
    const QStringList files = QDir(dataDirectory()).entryList({QStringLiteral("*.traineddata")}, QDir::Files,
                                                              QDir::Name);
    for (const QString& file : files) {
        // Leaves the language's code: "eng.traineddata" gives "eng".
        const QString language = file.chopped(int(qstrlen(".traineddata")));
        if (language != QLatin1String("osd"))
            languages.append(language);
    }
    return languages;
}

TesseractEngine::LinesResult TesseractEngine::recognizeLines(const QImage& image, const TextRecognitionRequest& request,
                                                             bool withCharacterBoxes)
{
    // No reading starts once the quit has begun.
    const UnawaitedWork work;
    // The guard lives until the function returns, so it covers the whole reading.
    if (!work.mayRun())
        return LinesResult::failure(failure(TextReading::Failure::cancelled, request));
    if (!m_reader) {
        // Called for its effect alone: the default handler must be in place before a worker can
        // start and end.
        engineRelease();
        m_reader = std::make_unique<WorkerTextReader>();
    }
    // The folder is looked up for each reading, so a changed environment variable reaches the
    // reader with the next request.
    TextReading reading = m_reader->read(image, request, dataDirectory(), withCharacterBoxes);
    if (reading.failure != TextReading::Failure::none)
        return LinesResult::failure(failure(reading.failure, request));
    return LinesResult::success(std::move(reading.lines));
}

} // namespace orvel
