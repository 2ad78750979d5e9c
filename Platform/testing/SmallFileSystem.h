#pragma once

#include <QString>

namespace orvel::testing {

// A small file system of its own (a tmpfs) mounted at a folder for the
// length of a test, which fill() uses up to its last byte, as a full disk
// is, makeReadOnly() turns into a read-only disk and
// makeWritable() back. Mounting asks for the superuser (the tests run as root here and in CI);
// where it is refused, isMounted() is false and the test skips. The mount
// goes with the object, and what was at the folder before shows again.
class SmallFileSystem {
public:
    // Makes the folder when missing and mounts a file system of the given
    // size over it.
    explicit SmallFileSystem(QString folder, int kilobytes = 1024);
    ~SmallFileSystem();

    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the mount was refused.
    const QString& refusal() const { return m_refusal; }

    // Writes a filler file until no byte more fits.
    void fill() const;
    void makeReadOnly() const;
    void makeWritable() const;

private:
    const QString m_folder;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace orvel::testing
