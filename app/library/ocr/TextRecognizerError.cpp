/*
 * Builds the errors of text recognition and words them for the user. A factory fills only the
 * reason or the URL its kind uses, and the description is put together from these when it is asked
 * for.
 */
#include "app/library/ocr/TextRecognizerError.h"

namespace orvel {

TextRecognizerError::TextRecognizerError(Kind kind, QString reason, QUrl fileURL)
    : m_kind(kind), m_reason(std::move(reason)), m_fileURL(std::move(fileURL))
{
}

TextRecognizerError TextRecognizerError::recognizeTextRequestError(QString reason)
{
    return TextRecognizerError(Kind::recognizeTextRequestError, std::move(reason));
}

TextRecognizerError TextRecognizerError::fileIsntImage(QUrl fileURL)
{
    return TextRecognizerError(Kind::fileIsntImage, {}, std::move(fileURL));
}

TextRecognizerError TextRecognizerError::cantGetCGImage()
{
    return TextRecognizerError(Kind::cantGetCGImage, {});
}

TextRecognizerError TextRecognizerError::engineUnavailable(QString reason)
{
    return TextRecognizerError(Kind::engineUnavailable, std::move(reason));
}

QString TextRecognizerError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::recognizeTextRequestError:
    case Kind::engineUnavailable:
        return m_reason;
    case Kind::fileIsntImage:
        // The URL is shown percent-encoded, so a file named "my shot.png" appears as
        // "my%20shot.png".
        return QStringLiteral("File of ") + m_fileURL.toString(QUrl::FullyEncoded) + QStringLiteral(" isn't image");
    case Kind::cantGetCGImage:
        return QStringLiteral("The picture could not be read for text recognition.");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // about an unhandled kind.
    return {};
}

} // namespace orvel
