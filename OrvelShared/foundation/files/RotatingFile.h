#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

// A file that only grows by appending and stays near a size limit: when an
// append would take it past the limit, the file becomes the older file
// ("orvel.log" becomes "orvel.log.1", replacing the previous older file in one
// rename) and a fresh file takes the bytes. Writers in other processes or
// other instances that find the file moved away start on the fresh one. The
// file and its folder are made on the first append, readable by the owner
// only.
//
// One thread at a time; callers that share a file share a lock.
class RotatingFile {
public:
    RotatingFile(QString path, qint64 sizeLimit);
    ~RotatingFile();

    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Whether all the bytes were written.
    bool append(const QByteArray& bytes);

    const QString& path() const { return m_path; }
    QString olderPath() const { return m_path + QStringLiteral(".1"); }

private:
    bool open();
    void close();
    // Starts a fresh file when the open one is no longer at the path or the
    // bytes would not fit; false when none could be opened.
    bool makeRoomFor(qint64 byteCount);

    const QString m_path;
    const qint64 m_sizeLimit;
    int m_fileDescriptor = -1;
};

} // namespace orvel
