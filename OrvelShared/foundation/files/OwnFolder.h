#pragma once

#include "Platform/core/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/stat.h>

namespace orvel {

// A folder of Orvel's own (its share staging, the inbox), open for as long as
// this object lives and never reached through a symbolic link: the folder
// itself and every item used through it are what lies in that place, not
// what a link there leads to. A link, a pipe or a device found where Orvel
// keeps its own things is refused, for the caller to leave alone and say so;
// nothing is ever made, read or removed where a link leads.
class OwnFolder {
public:
    // Opens the folder `below` the base folder (Orvel's own in an XDG folder,
    // which may itself be a link the user made, as may the XDG folder), each
    // of its own components ("share") made private when missing and refused
    // when it is a link or no folder. The failure names the path and the reason.
    static Result<OwnFolder, QString> make(const QString& base, const QString& below);
    // The folder at the path, itself made and refused as those components
    // are; its parents made as PrivateFolder makes them.
    static Result<OwnFolder, QString> make(const QString& path);
    // The same without making anything: none when a component is missing.
    static Result<std::optional<OwnFolder>, QString> open(const QString& base, const QString& below);

    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    // How a refusal names the path and why: "\"path\": reason".
    static QString refusalAt(const QString& path, const QString& reason);

    int descriptor() const { return m_descriptor; }
    QString path() const { return m_path; }
    QString pathOf(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // The folder of that name inside, made private when missing; refused as above.
    Result<OwnFolder, QString> makeFolder(const QString& name) const;
    // The folder of that name inside; none when missing; refused as above.
    Result<std::optional<OwnFolder>, QString> openFolder(const QString& name) const;

    // The names of the items inside, "." and ".." left out.
    QStringList names() const;
    // The item's own status (a link is a link); none when it is missing.
    std::optional<struct stat> statusOf(const QString& name) const;
    // Why the item is no file of Orvel's own: missing, no regular file (a link
    // included), another user's, or one with other links (the same file as
    // one elsewhere); nothing when it is one.
    std::optional<QString> refusalOfFile(const QString& name) const;

    // Removes the file of that name, or the link itself, never what it leads to.
    bool removeFile(const QString& name) const;
    // Removes the folder of that name with the regular files and folders in
    // it; anything else met inside (a link, a pipe) is left where it is, and
    // with it the folders holding it. True when the folder went.
    bool removeFolder(const QString& name) const;

private:
    OwnFolder(int descriptor, QString path) : m_descriptor(descriptor), m_path(std::move(path)) {}
    static Result<std::optional<OwnFolder>, QString> openIn(int parent, const QString& parentPath,
                                                            const QString& below, bool making);

    int m_descriptor = -1;
    QString m_path;
};

} // namespace orvel
