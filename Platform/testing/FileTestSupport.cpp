/*
 * Makes and reads the files, folders and small movies that tests work on, and captures standard
 * output. The void helpers check their steps with fatal gtest assertions, which end only the
 * helper they stand in, so a caller goes on after a failed one. The movie makers all run ffmpeg
 * through makeMovie; the damaged movie is then read back, changed in memory and written to its
 * second path.
 */
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel::testing {

QString homePath()
{
    return QDir::homePath();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that can't be opened gives the same empty bytes as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void setModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite keeps the content, which WriteOnly alone would cut; a missing file is created.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int permissionBits(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

void makeMovie(const QString& path, const QStringList& arguments)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                               + arguments + QStringList{path});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

void makeTestPatternMovie(const QString& path, double seconds, const QStringList& extraArguments)
{
    makeMovie(path, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=duration=%1:size=64x48:rate=10").arg(seconds),
                                QStringLiteral("-c:v"), QStringLiteral("mpeg4")}
                        + extraArguments);
}

void makeDamagedH264Movie(const QString& cleanPath, const QString& damagedPath)
{
    makeMovie(cleanPath, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=duration=2:size=320x240:rate=30"), QStringLiteral("-c:v"),
                          QStringLiteral("libx264")});
    QByteArray bytes = readFile(cleanPath);
    ASSERT_GT(bytes.size(), 10000);
    // Overwrites the stretch from three tenths to the middle: of 20000 bytes, those from 6000 to
    // 9999. The size and both ends stay as they were.
    for (qsizetype index = bytes.size() * 3 / 10; index < bytes.size() / 2; ++index)
        bytes[index] = char(index * 7);
    writeFile(damagedPath, bytes);
}

StandardOutputCapture::StandardOutputCapture()
{
    ::testing::internal::CaptureStdout();
}

StandardOutputCapture::~StandardOutputCapture()
{
    // Ends a capture that nobody has read: gtest allows one capture of standard output at a time.
    text();
}

QString StandardOutputCapture::text()
{
    if (m_capturing) {
        // gtest hands a capture over once, so later calls and the destructor find the flag cleared
        // and use the stored text.
        m_capturing = false;
        m_text = QString::fromStdString(::testing::internal::GetCapturedStdout());
    }
    return m_text;
}

} // namespace orvel::testing
