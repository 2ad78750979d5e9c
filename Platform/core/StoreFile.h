#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

#include <sys/stat.h>

namespace orvel {

// A store's file open for reading: a regular file, whose descriptor this
// owns, and its status when it was opened.
class OpenStoreFile {
public:
    OpenStoreFile(int descriptor, const struct stat& status) : m_descriptor(descriptor), m_status(status) {}
    OpenStoreFile(OpenStoreFile&& other) noexcept;
    OpenStoreFile& operator=(OpenStoreFile&&) = delete;
    OpenStoreFile(const OpenStoreFile&) = delete;
    OpenStoreFile& operator=(const OpenStoreFile&) = delete;
    ~OpenStoreFile();

    int descriptor() const { return m_descriptor; }
    const struct stat& status() const { return m_status; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

private:
    int m_descriptor;
    struct stat m_status;
};

// Nothing at the store's path.
struct NoStoreFile {};

// Opens a store's file for reading without waiting on anyone: a pipe, a
// device, a socket or a folder in its place (itself or where a symbolic link
// leads) is no store, and is refused at once with what it is, rather than
// read, which could wait for ever or never end. A store's reader treats that
// as a file that cannot be read now: it leaves it alone and says so.
std::variant<OpenStoreFile, NoStoreFile, QString> openStoreFile(const QString& path);
// As openStoreFile, for the item of that name in the open folder, which is
// never followed where it is a symbolic link: a link there is refused too.
std::variant<OpenStoreFile, NoStoreFile, QString> openStoreFileAt(int folder, const QString& name);

// What the item of that type is when it is no regular file ("it is a pipe,
// not a file"); nothing for a regular file.
std::optional<QString> notARegularFile(mode_t mode);

// What reading a store's file found: nothing there, its content, or why it
// cannot be read (the system's reason, what it is instead of a regular
// file, or that it is larger than any such store).
struct StoreFileReading {
    bool exists = false;
    QByteArray content;
    std::optional<QString> failure;
};

// Reads the whole of a store's file, opened as above, when it holds no more
// than largestSize bytes, also while another program makes it grow.
StoreFileReading readStoreFile(const QString& path, qint64 largestSize);
// The same, for the item of that name in the open folder, never followed
// where it is a link.
StoreFileReading readStoreFileAt(int folder, const QString& name, qint64 largestSize);

} // namespace orvel
