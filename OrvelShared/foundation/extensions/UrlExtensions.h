#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// The extension of the URL's last path component: the text after its last
// dot, empty when it has none. A leading dot marks a hidden file, not an
// extension.
QString pathExtension(const QUrl& url);

// The URL's last path component without its extension and that dot.
QString lastPathComponentDeletingExtension(const QUrl& url);

// The query of the URL as names and values. A later item of a name replaces
// the earlier value and an item without a value removes it. Absent when the
// URL has no query.
std::optional<QHash<QString, QString>> queryParameters(const QUrl& url);

// Where the capture lies inside the library folder, as a path relative to it
// ("2024/shot.png"); the whole path for a file outside the library.
QString relativeScreenCapturePath(const QUrl& captureURL, const QUrl& libraryFolder);

} // namespace orvel
