#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QByteArray>
#include <QUrl>

#include <functional>

namespace orvel {

// Brings files into one folder without ever replacing what is there: each
// arrives under the free numbered form of its name, written completely under
// a hidden name first, and with the moment of arrival as its modification
// date. When another program takes the chosen name in the meantime, the next
// free name is tried.
class LibraryFolderWriter {
public:
    using FileResult = Result<QUrl, FileSystemError>;

    explicit LibraryFolderWriter(QUrl folder) : m_folder(std::move(folder)) {}

    FileResult copy(const QUrl& source, const QString& fileName) const;
    FileResult move(const QUrl& source, const QString& fileName) const;
    FileResult write(const QByteArray& data, const QString& fileName) const;

private:
    using Transfer = std::function<Result<void, FileSystemError>(const QString& destination)>;

    FileResult place(const QString& fileName, const Transfer& transfer) const;

    QUrl m_folder;
};

} // namespace orvel
