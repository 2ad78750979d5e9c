#pragma once

#include "app/library/TextRecognizerService.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace orvel::testing {

// Reads the texts it was made with, one per recognition in order and nothing
// once they are used up, whatever the picture; it keeps every picture it was
// given. Recognitions run on the callers' queues, so any thread may ask.
class FixedTextRecognizer final : public TextRecognizerService {
public:
    explicit FixedTextRecognizer(QStringList texts = {});

    using TextRecognizerService::recognizeText;
    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override;
    void configureRequest(TextRecognitionRequest&, const QStringList&) const override {}
    QString defaultRecognitionLanguage() const override { return QStringLiteral("eng"); }
    QStringList supportedRecognitionLanguages() const override { return {QStringLiteral("eng")}; }
    QList<TextRecognizerLanguage> supportedLanguages() const override { return {}; }

    std::vector<QImage> images() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
    std::vector<QImage> m_images;
};

} // namespace orvel::testing
