#pragma once

#include <QString>
#include <QUrl>

namespace orvel {

// Why the social image editor could not open or save an image.
struct ImageSocialEditorError {
    enum class Kind {
        // The PNG file at the URL could not be written.
        cantWriteCGImageToDisk,
        // The file's content is no image.
        urlIsIncorrectData,
    };

    Kind kind;
    QUrl url;

    static ImageSocialEditorError cantWriteCGImageToDisk(QUrl fileURL) { return {Kind::cantWriteCGImageToDisk, std::move(fileURL)}; }
    static ImageSocialEditorError urlIsIncorrectData() { return {Kind::urlIsIncorrectData, {}}; }

    QString localizedDescription() const;

    bool operator==(const ImageSocialEditorError&) const = default;
};

} // namespace orvel
