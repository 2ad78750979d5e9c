#pragma once

#include <QSize>
#include <QString>
#include <QUrl>

namespace orvel {

// Why the input of an editor could not be loaded.
struct ImageInputResultError {
    enum class Kind {
        cantGetDataFromImageURL,
        cantGetImageFromURLData,
        // A picture with more pixels than this machine's memory holds.
        pictureTooLarge,
        // A picture in memory without pixels.
        cantCreateCGImageFromImage,
    };

    Kind kind;
    // The file, for the first three kinds.
    QUrl url;
    // The picture's size in pixels, when too large.
    QSize pixels;

    static ImageInputResultError cantGetDataFromImageURL(QUrl url) { return {Kind::cantGetDataFromImageURL, std::move(url), {}}; }
    static ImageInputResultError cantGetImageFromURLData(QUrl url) { return {Kind::cantGetImageFromURLData, std::move(url), {}}; }
    static ImageInputResultError pictureTooLarge(QUrl url, QSize pixels)
    {
        return {Kind::pictureTooLarge, std::move(url), pixels};
    }
    static ImageInputResultError cantCreateCGImageFromImage() { return {Kind::cantCreateCGImageFromImage, {}, {}}; }

    QString localizedDescription() const;

    bool operator==(const ImageInputResultError&) const = default;
};

// Why no window size could be found for an editor.
enum class ImageEditorWindowSizeError { cantGetCurrentScreen, cantGetCGImageToCalculateWindowSize };

QString localizedDescription(ImageEditorWindowSizeError error);

// The one error an editor's assembly ends with, which the user reads in an alert.
struct ImageEditorError {
    enum class Kind { cantCreateImageFromInputURL, cantGetWindowSize, imageEditorError };

    Kind kind;
    QString localizedDescription;

    static ImageEditorError from(const ImageInputResultError& error)
    {
        return {Kind::cantCreateImageFromInputURL, error.localizedDescription()};
    }
    static ImageEditorError from(ImageEditorWindowSizeError error)
    {
        return {Kind::cantGetWindowSize, orvel::localizedDescription(error)};
    }
    // Any other failure, told in its own words.
    static ImageEditorError other(QString description) { return {Kind::imageEditorError, std::move(description)}; }

    bool operator==(const ImageEditorError&) const = default;
};

} // namespace orvel
