#include "Platform/core/FileReplacement.h"

#include "Platform/core/DescriptorWrite.h"
#include "Platform/core/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

Result<void, QString> writeFailure(const QString& path, int error)
{
    return Result<void, QString>::failure(
        QStringLiteral("Can't write \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Writes and flushes the content to the open file; 0 or the errno value of
// the step that failed. The file is closed either way.
int writeAndClose(int descriptor, const QByteArray& content)
{
    int error = 0;
    if (!writeAll(descriptor, content) || ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

Result<void, QString> replaceFileContents(const QString& path, const QByteArray& content)
{
    const QFileInfo link(path);
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    if (const Result<void, QString> folder = PrivateFolder::make(info.absolutePath()); !folder)
        return folder;
    // mkostemp makes the file for the user alone, whatever the umask.
    QByteArray staging = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int descriptor = ::mkostemp(staging.data(), O_CLOEXEC);
    if (descriptor < 0)
        return writeFailure(info.absoluteFilePath(), errno);
    int error = writeAndClose(descriptor, content);
    if (error == 0 && std::rename(staging.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(staging.constData());
        return writeFailure(info.absoluteFilePath(), error);
    }
    return Result<void, QString>::success();
}

} // namespace orvel
