#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// A capture file as the system passes it around: a still image, a recording,
// an animated GIF or any other file. The facts below are read from the file
// system on every call, so a file that changes or disappears shows it at once;
// an unreadable file gives absent values.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    virtual QUrl fileURL() const = 0;

    // The file's content-modification date.
    std::optional<QDateTime> date() const;
    // The date for display ("Today, 2:07 PM", "Mar 5, 2024, 2:07 PM"); empty
    // without a date.
    QString formattedDate() const;
    // The MD5 digest of the file's contents.
    std::optional<QString> hashValue() const;
    // The extension of the file name, as written ("PNG" for Shot.PNG).
    QString fileExtension() const;
    // The kind of capture in words: Screenshot, Screencast, Gif or Other Item.
    QString typeName() const;
    std::optional<qint64> fileSize() const;

protected:
    ScreenCapture() = default;
    ScreenCapture(const ScreenCapture&) = default;
    ScreenCapture& operator=(const ScreenCapture&) = default;

    // The model type's own name, such as "OtherItem".
    virtual QString modelName() const = 0;
};

// The size in bytes of the regular file at the URL.
std::optional<qint64> fileSizeAt(const QUrl& fileURL);

} // namespace orvel
