#pragma once

#include <QString>
#include <QUrl>

namespace orvel {

// Why a text recognition gave no text.
class TextRecognizerError {
public:
    enum class Kind {
        // The engine ran and failed, or was cancelled; carries its reason.
        recognizeTextRequestError,
        // A file that was to be recognised is no image.
        fileIsntImage,
        // An image without pixels.
        cantGetCGImage,
        // The engine could not be started for the languages asked for.
        engineUnavailable,
    };

    static TextRecognizerError recognizeTextRequestError(QString reason);
    static TextRecognizerError fileIsntImage(QUrl fileURL);
    static TextRecognizerError cantGetCGImage();
    static TextRecognizerError engineUnavailable(QString reason);

    Kind kind() const { return m_kind; }
    QString localizedDescription() const;

    bool operator==(const TextRecognizerError&) const = default;

private:
    TextRecognizerError(Kind kind, QString reason, QUrl fileURL = {});

    Kind m_kind;
    QString m_reason;
    QUrl m_fileURL;
};

} // namespace orvel
