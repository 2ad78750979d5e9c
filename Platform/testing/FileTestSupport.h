#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvel::testing {

// The test process's own home folder.
QString homePath();

// Writes the bytes to the path, making its folders first. An existing file
// is cut and written in place, as a copy over it does, keeping its inode.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
void setModificationTime(const QString& path, const QDateTime& time);

// The names in the folder, hidden ones included, sorted.
QStringList folderEntries(const QString& path);

// The permission bits of a file or folder (0700 for a private folder); -1
// when there is none.
int permissionBits(const QString& path);

// Writes a movie with the ffmpeg program; the arguments come between the
// lavfi inputs and the output path.
void makeMovie(const QString& path, const QStringList& arguments);

// A small movie of the given length from ffmpeg's test pattern.
void makeTestPatternMovie(const QString& path, double seconds, const QStringList& extraArguments = {});

// A two-second H.264 movie at cleanPath, and at damagedPath a copy with bytes
// overwritten amid its frames, which its decoder, on threads of its own, logs
// errors about.
void makeDamagedH264Movie(const QString& cleanPath, const QString& damagedPath);

// Captures what the code under test prints to standard output.
class StandardOutputCapture {
public:
    StandardOutputCapture();
    ~StandardOutputCapture();

    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    // Ends the capture and returns the text.
    QString text();

private:
    bool m_capturing = true;
    QString m_text;
};

} // namespace orvel::testing
