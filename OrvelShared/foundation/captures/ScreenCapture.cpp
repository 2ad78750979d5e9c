/*
 * Answers questions about a capture by asking fileURL() and looking at the file afresh, so no
 * result is kept between calls. Subclasses supply only the URL and modelName(); the date text
 * builds on date(), the type text on modelName().
 */
#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include "OrvelShared/foundation/captures/DisplayDateFormatter.h"
#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <QFileInfo>

namespace orvel {

std::optional<QDateTime> ScreenCapture::date() const
{
    const QFileInfo info(fileURL().toLocalFile());
    // A missing file has no date, and formattedDate() turns that absence into an empty string.
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? std::optional(modified) : std::nullopt;
}

QString ScreenCapture::formattedDate() const
{
    const std::optional<QDateTime> captureDate = date();
    return captureDate ? DisplayDateFormatter::string(*captureDate) : QString();
}

std::optional<QString> ScreenCapture::hashValue() const
{
    return HashGenerator::hashValue(fileURL());
}

QString ScreenCapture::fileExtension() const
{
    return pathExtension(fileURL());
}

QString ScreenCapture::typeName() const
{
    return camelCaseToWords(modelName());
}

std::optional<qint64> ScreenCapture::fileSize() const
{
    return fileSizeAt(fileURL());
}

std::optional<qint64> fileSizeAt(const QUrl& fileURL)
{
    const QFileInfo info(fileURL.toLocalFile());
    // Stricter than the check in date(): a directory exists and can have a date, but gets no size
    // here.
    return info.isFile() ? std::optional(info.size()) : std::nullopt;
}

} // namespace orvel
