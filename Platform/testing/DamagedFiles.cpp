/*
 * Puts things other than regular files at a path, and collects the copies kept beside a damaged
 * file. The makers create missing parent folders and report trouble as GoogleTest failures, which
 * end only the maker, not the calling test.
 */
#include "Platform/testing/DamagedFiles.h"

#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel::testing {

void makeUnopenableFile(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero: where sun_path has 108 bytes, a name may
    // have 107. The encoded bytes count, not the characters.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path)) << path.toStdString();
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Kept before close(), which may overwrite errno. Closing the socket leaves the node that
    // bind() made in the file system.
    const int bindError = errno;
    ::close(socket);
    ASSERT_EQ(bound, 0) << std::strerror(bindError);
}

QList<NotAFile> notAFileKinds()
{
    return {
        {"pipe",
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
         }},
        {"link to /dev/zero",
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
         }},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"socket", &makeUnopenableFile},
    };
}

QList<QByteArray> asideCopies(const QString& path)
{
    const QFileInfo info(path);
    // For "a.json" this finds "a.json.corrupt" and "a.json.corrupt2". Hidden is needed for files
    // whose names begin with a dot.
    const QStringList names = info.absoluteDir().entryList(QStringList{info.fileName() + QStringLiteral(".corrupt*")},
                                                           QDir::Files | QDir::Hidden, QDir::Name);
    QList<QByteArray> copies;
    for (const QString& name : names)
        copies.append(readFile(info.absoluteDir().filePath(name)));
    return copies;
}

} // namespace orvel::testing
