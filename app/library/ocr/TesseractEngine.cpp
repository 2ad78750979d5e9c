#include "app/library/ocr/TesseractEngine.h"

#include "app/library/ocr/TextEngineModule.h"

#include "Platform/dispatch/UnawaitedWork.h"
#include "Platform/memory/IdleCode.h"
#include "Platform/modules/LoadableModule.h"

#include <QDir>

#include <mutex>

namespace orvel {

namespace {

LoadableModule& engineModule()
{
    static LoadableModule& module = LoadableModule::lasting(QString::fromLatin1(TextEngineModule::fileName));
    return module;
}

// Once its last engine has ended, the module waits for the next recognition,
// which may be hours away. It can't be unloaded (Tesseract binds symbols
// process-wide, and libraries it brings in are marked to stay), so the pages
// of its code and of its libraries' code go instead.
void releaseModuleCodeWhenEnginesEnd()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto set =
            engineModule().function<TextEngineModule::SetAllEndedHandler>(TextEngineModule::setAllEndedHandler);
        if (set.isSuccess())
            set.value()([] {
                engineModule().releaseResidentCode();
                // With them goes what the reading ran elsewhere: picture decoding, scaling.
                IdleCode::returnToIdle();
            });
    });
}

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

TesseractEngine::~TesseractEngine() = default;

TesseractEngine& TesseractEngine::ofCurrentThread()
{
    thread_local TesseractEngine engine;
    return engine;
}

int TesseractEngine::startedCount()
{
    // Counting loads no module: without it no engine has started.
    if (!engineModule().isLoaded())
        return 0;
    const auto count = engineModule().function<TextEngineModule::StartedCount>(TextEngineModule::startedCount);
    return count.isSuccess() ? count.value()() : 0;
}

std::chrono::milliseconds TesseractEngine::setIdleTime(std::chrono::milliseconds idleTime)
{
    const auto set = engineModule().function<TextEngineModule::SetIdleTime>(TextEngineModule::setIdleTime);
    return set.isSuccess() ? std::chrono::milliseconds(set.value()(idleTime.count())) : idleTime;
}

QString TesseractEngine::dataDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSDATA_PREFIX");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORVEL_TESSDATA_DIR) : fromEnvironment;
}

QStringList TesseractEngine::installedLanguages()
{
    QStringList languages;
    const QStringList files = QDir(dataDirectory()).entryList({QStringLiteral("*.traineddata")}, QDir::Files,
                                                              QDir::Name);
    for (const QString& file : files) {
        const QString language = file.chopped(int(qstrlen(".traineddata")));
        if (language != QLatin1String("osd"))
            languages.append(language);
    }
    return languages;
}

TesseractEngine::LinesResult TesseractEngine::recognizeLines(const QImage& image, const TextRecognitionRequest& request,
                                                             bool withCharacterBoxes)
{
    // A reading the quit left to a starved thread keeps Tesseract from being
    // destroyed under it.
    const UnawaitedWork work;
    if (!work.mayRun())
        return LinesResult::failure(failure(TextReading::Failure::cancelled, request));
    if (!m_reader) {
        const auto create = engineModule().function<TextEngineModule::CreateReader>(TextEngineModule::createReader);
        if (create.isFailure())
            return LinesResult::failure(TextRecognizerError::engineUnavailable(create.error()));
        m_reader.reset(create.value()());
        releaseModuleCodeWhenEnginesEnd();
    }
    TextReading reading = m_reader->read(image, request, dataDirectory(), withCharacterBoxes);
    if (reading.failure != TextReading::Failure::none)
        return LinesResult::failure(failure(reading.failure, request));
    return LinesResult::success(std::move(reading.lines));
}

} // namespace orvel
