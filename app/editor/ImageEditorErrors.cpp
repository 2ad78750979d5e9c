/*
 * Turns the editor's error values into text for people: each case picks a key, Strings supplies
 * the wording, and errors about a file get its path after a colon.
 */
#include "app/editor/ImageEditorErrors.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

namespace {

QString aboutFile(const QString& text, const QUrl& url)
{
    return text + QStringLiteral(": ") + url.path();
}

QString aboutFile(const char* key, const QUrl& url)
{
    // The QString overload does the joining; a plain literal selects this one, text already filled
    // in selects the other.
    return aboutFile(Strings::text(QString::fromLatin1(key)), url);
}

} // namespace

QString ImageInputResultError::localizedDescription() const
{
    switch (kind) {
    // A file that cannot be read is told like a picture without pixels.
    case Kind::cantGetDataFromImageURL:
        return aboutFile("ie_sourcehandler_error_cantGetBitmap", url);
    case Kind::cantGetImageFromURLData:
        return aboutFile("ie_sourcehandler_error_cantGetImageFromData", url);
    case Kind::pictureTooLarge:
        // The numbers go in before the path is added, since a path containing %1 would otherwise
        // be taken for a placeholder.
        return aboutFile(Strings::text(QStringLiteral("ie_sourcehandler_error_tooLarge"))
                             .arg(pixels.width())
                             .arg(pixels.height()),
                         url);
    case Kind::cantCreateCGImageFromImage:
        return Strings::text(QStringLiteral("ie_sourcehandler_error_cantCreateCGImage"));
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString localizedDescription(ImageEditorWindowSizeError error)
{
    switch (error) {
    case ImageEditorWindowSizeError::cantGetCurrentScreen:
        return Strings::text(QStringLiteral("ie_windowsizeerror_cantGetCurrentScreen"));
    case ImageEditorWindowSizeError::cantGetCGImageToCalculateWindowSize:
        return Strings::text(QStringLiteral("ie_windowsizeerror_cantGetCGImage"));
    }
    return {};
}

} // namespace orvel
