#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/library/TextRecognizerService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The text recogniser on Tesseract. Each calling thread keeps its own warm
// engine, so a thread pays the engine's start once and then only reads.
class TextRecognizer final : public TextRecognizerService {
public:
    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override;
    using TextRecognizerService::recognizeText;

    void configureRequest(TextRecognitionRequest& request, const QStringList& languages) const override;
    QString defaultRecognitionLanguage() const override;
    QStringList supportedRecognitionLanguages() const override;
    QList<TextRecognizerLanguage> supportedLanguages() const override;

private:
    // The user's choice while it is installed, else the default.
    QString recognitionLanguage() const;

    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
};

} // namespace orvel
