/*
 * Turns an image into one string: it sets up the caller's request, has the calling thread's engine
 * read the lines and joins them. The language is the one chosen in the settings if it is
 * installed, otherwise English, or the first installed one where English is missing.
 */
#include "app/library/ocr/TextRecognizer.h"

#include "app/library/ocr/TesseractEngine.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

namespace orvel {

namespace {

const QString kEnglish = QStringLiteral("eng");

} // namespace

TextRecognizer::TextRecognizer(std::shared_ptr<SettingsService> settings) : m_settings(std::move(settings)) {}

TextRecognitionResult TextRecognizer::recognizeText(const QImage& image, TextRecognitionRequest& request)
{
    // Overwrites the level and languages the caller's request had, but leaves its cancel switch
    // alone, so the caller can still stop the reading.
    configureRequest(request, {recognitionLanguage()});
    const TesseractEngine::LinesResult lines = TesseractEngine::ofCurrentThread().recognizeLines(image, request);
    if (lines.isFailure()) {
        if (lines.error().kind() == TextRecognizerError::Kind::engineUnavailable)
            printLine(lines.error().localizedDescription());
        return TextRecognitionResult::failure(lines.error());
    }
    QString text;
    // Each line gets a line end, the last too: "a" and "b" give "a\nb\n". No lines give an empty
    // text, which is still a success.
    for (const TesseractEngine::Line& line : lines.value())
        text += line.text + QLatin1Char('\n');
    return TextRecognitionResult::success(text);
}

void TextRecognizer::configureRequest(TextRecognitionRequest& request, const QStringList& languages) const
{
    request.setRecognitionLevel(TextRecognitionLevel::accurate);
    request.setRecognitionLanguages(languages);
}

QString TextRecognizer::defaultRecognitionLanguage() const
{
    const QStringList installed = supportedRecognitionLanguages();
    // With nothing installed this still names English, so a request is never left without a
    // language.
    if (installed.isEmpty() || installed.contains(kEnglish))
        return kEnglish;
    return installed.first();
}

QStringList TextRecognizer::supportedRecognitionLanguages() const
{
    return TesseractEngine::installedLanguages();
}

QList<TextRecognizerLanguage> TextRecognizer::supportedLanguages() const
{
    QList<TextRecognizerLanguage> languages;
    for (const QString& code : supportedRecognitionLanguages())
        languages.append(TextRecognizerLanguage(code));
    return languages;
}

QString TextRecognizer::recognitionLanguage() const
{
    if (!m_settings)
        return defaultRecognitionLanguage();
    const std::optional<QString> selected = m_settings->ocrLanguageSelected().get();
    // A chosen language may have been removed since; the default then stands in, and the setting
    // keeps its value.
    if (selected && supportedRecognitionLanguages().contains(*selected))
        return *selected;
    return defaultRecognitionLanguage();
}

} // namespace orvel
