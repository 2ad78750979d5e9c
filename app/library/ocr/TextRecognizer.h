#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/library/TextRecognizerService.h"

#include <memory>

namespace orvel {

// The text recogniser on Tesseract. Each calling thread keeps its own warm
// engine, so a thread pays the engine's start once and then only reads.
class TextRecognizer final : public TextRecognizerService {
public:
    // Reads in the default language.
    TextRecognizer() = default;
    // Reads in the user's language while it is installed. The settings are
    // held from the start: a reading may run on after the program's services
    // went at its end.
    explicit TextRecognizer(std::shared_ptr<SettingsService> settings);

    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override;
    using TextRecognizerService::recognizeText;

    void configureRequest(TextRecognitionRequest& request, const QStringList& languages) const override;
    QString defaultRecognitionLanguage() const override;
    QStringList supportedRecognitionLanguages() const override;
    QList<TextRecognizerLanguage> supportedLanguages() const override;

private:
    // The user's choice while it is installed, else the default.
    QString recognitionLanguage() const;

    std::shared_ptr<SettingsService> m_settings;
};

} // namespace orvel
