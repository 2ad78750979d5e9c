#pragma once

#include <QString>

#include <optional>

namespace orvel {

// What kind of file is shared, and so which MIME type it travels with.
class ShareResourceType {
public:
    enum class Kind { screenshot, screencastVideo, screencastHTML, screencastThumbnail, gif, other };

    static ShareResourceType screenshot() { return ShareResourceType(Kind::screenshot); }
    static ShareResourceType screencastVideo() { return ShareResourceType(Kind::screencastVideo); }
    static ShareResourceType screencastHTML() { return ShareResourceType(Kind::screencastHTML); }
    static ShareResourceType screencastThumbnail() { return ShareResourceType(Kind::screencastThumbnail); }
    static ShareResourceType gif() { return ShareResourceType(Kind::gif); }
    // Any other file, by its name extension without the dot.
    static ShareResourceType other(QString fileExtension) { return ShareResourceType(Kind::other, std::move(fileExtension)); }

    Kind kind() const { return m_kind; }
    // The MIME type; a screenshot's components take theirs from the file.
    QString contentType() const;
    // False for the companion files of a recording.
    bool showProgress() const;

    // The MIME type the system knows for the extension; none for an empty or
    // unknown one.
    static std::optional<QString> MIMEType(const QString& fileExtension);

    bool operator==(const ShareResourceType&) const = default;

private:
    explicit ShareResourceType(Kind kind, QString fileExtension = {}) : m_kind(kind), m_fileExtension(std::move(fileExtension)) {}

    Kind m_kind;
    QString m_fileExtension;
};

} // namespace orvel
