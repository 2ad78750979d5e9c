#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// Images downloaded from the web, kept as files named after the MD5 digest of
// their address in the cache folder ($XDG_CACHE_HOME/orvel unless given).
// Works on the caller's thread.
class ImageCache {
public:
    ImageCache();
    explicit ImageCache(QString folder) : m_folder(std::move(folder)) {}

    // "<digest>.<extension>": the extension is the text after the last dot of
    // the address's last path component (the whole component without a dot),
    // kept only when it is 1 to 8 ASCII letters or digits, so that no address
    // can put path text into a local file name.
    QUrl cachedFileURL(const QUrl& remoteURL) const;
    // The cached image; nothing when it isn't cached or isn't an image.
    std::optional<QImage> image(const QUrl& remoteURL) const;

private:
    QString m_folder;
};

} // namespace orvel
