#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvel {

// What a start of the program asks for:
//   orvel                      start, or show the running instance's popover
//   orvel --autostart          start at login (no popover)
//   orvel orvel://setup?key=…  complete a sign-in in the browser's callback
//   orvel --share FILE…        share files with the library
class LaunchArguments {
public:
    // Relative file names are taken from the folder given.
    static LaunchArguments parse(const QStringList& arguments, const QString& workingFolder);

    bool startedAtLogin() const { return m_startedAtLogin; }
    const std::optional<QUrl>& url() const { return m_url; }
    // Absolute paths.
    const QStringList& sharedFiles() const { return m_sharedFiles; }
    // Texts the program does not understand; they are ignored.
    const QStringList& unknown() const { return m_unknown; }

    // The arguments to hand to the running instance; they parse back to the
    // same request from any folder.
    QStringList forwardable() const;

private:
    bool m_startedAtLogin = false;
    std::optional<QUrl> m_url;
    QStringList m_sharedFiles;
    QStringList m_unknown;
};

} // namespace orvel
