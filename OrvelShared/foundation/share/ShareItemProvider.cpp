#include "OrvelShared/foundation/share/ShareItemProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace orvel {

ShareItemProvider ShareItemProvider::fileReference(QString reference)
{
    return ShareItemProvider(Kind::fileReference, std::move(reference));
}

ShareItemProvider ShareItemProvider::text(QString text)
{
    return ShareItemProvider(Kind::text, std::move(text));
}

bool ShareItemProvider::hasItemConformingTo(ShareDataType type) const
{
    if (m_kind != Kind::fileReference)
        return false;
    const QUrl url = referencedURL();
    if (type == ShareDataType::fileURL)
        return url.isLocalFile();
    // A local file by its name and contents, anything else by its name alone.
    const QMimeDatabase mimeTypes;
    const QString mimeName = url.isLocalFile()
        ? mimeTypes.mimeTypeForFile(url.toLocalFile()).name()
        : mimeTypes.mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension).name();
    return mimeName.startsWith(type == ShareDataType::image ? QLatin1String("image/") : QLatin1String("video/"));
}

std::optional<QUrl> ShareItemProvider::loadFileURL() const
{
    if (m_kind != Kind::fileReference)
        return std::nullopt;
    const QUrl url = referencedURL();
    return url.isLocalFile() ? std::optional(url) : std::nullopt;
}

QUrl ShareItemProvider::referencedURL() const
{
    // Text with a scheme is a URL ("file:///a.png", "https://host/a.png");
    // anything else is a path, relative ones to the working folder.
    const QUrl url(m_content);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    if (m_content.isEmpty())
        return {};
    return QUrl::fromLocalFile(QFileInfo(m_content).absoluteFilePath());
}

} // namespace orvel
