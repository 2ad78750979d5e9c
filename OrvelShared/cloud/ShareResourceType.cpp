/*
 * Maps the kind of a shared file to its MIME type, with fixed texts for the known kinds and a
 * lookup in Qt's MIME database for other extensions.
 */
#include "OrvelShared/cloud/ShareResourceType.h"

#include <QMimeDatabase>

namespace orvel {

QString ShareResourceType::contentType() const
{
    switch (m_kind) {
    case Kind::screenshot:
    case Kind::screencastThumbnail:
        return QStringLiteral("image/png");
    case Kind::screencastVideo:
        return QStringLiteral("video/mp4");
    case Kind::screencastHTML:
        return QStringLiteral("text/html");
    case Kind::gif:
        return QStringLiteral("image/gif");
    case Kind::other:
        break;
    }
    return MIMEType(m_fileExtension).value_or(QStringLiteral("application/octet-stream"));
}

bool ShareResourceType::showProgress() const
{
    return m_kind != Kind::screencastHTML && m_kind != Kind::screencastThumbnail;
}

std::optional<QString> ShareResourceType::MIMEType(const QString& fileExtension)
{
    if (fileExtension.isEmpty())
        return std::nullopt;
    // Matched by name alone, so no such file need exist: "pdf" is looked up as "x.pdf".
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + fileExtension, QMimeDatabase::MatchExtension);
    // Qt answers a name it cannot match with its default type, which counts as unknown here.
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

} // namespace orvel
