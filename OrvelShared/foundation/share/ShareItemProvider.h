#pragma once

#include "OrvelShared/foundation/share/ShareDataType.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// One thing handed over for sharing: a reference to a file (a path or a file
// URL, as the command line or a file manager gives it), or a piece of text,
// which the intake does not take.
class ShareItemProvider {
public:
    static ShareItemProvider fileReference(QString reference);
    static ShareItemProvider text(QString text);

    // Whether the item is of the kind: an image or a movie by its MIME type,
    // a file URL when it names a local file.
    bool hasItemConformingTo(ShareDataType type) const;
    // The local file the item names; absent when it names none (a web
    // address, text).
    std::optional<QUrl> loadFileURL() const;

private:
    enum class Kind { fileReference, text };

    ShareItemProvider(Kind kind, QString content) : m_kind(kind), m_content(std::move(content)) {}

    // The reference as a URL: file URLs and paths become local file URLs.
    QUrl referencedURL() const;

    Kind m_kind;
    QString m_content;
};

} // namespace orvel
