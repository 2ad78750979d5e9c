#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

#include <sys/stat.h>

namespace orvel {

// The text index's file, kept open so that the items read from it can leave
// their texts there and read them when a search or a write needs them: the
// texts of a large library then take none of the program's memory between
// those. The file is read with pread, never mapped: a sync or restore tool
// may cut it short or write it anew in place, and a mapping read past the
// file's new end ends the program. A file replaced by a rename or deleted
// still reads as it was; one changed in place reads as changed. Any thread.
class IndexFile {
public:
    struct Missing {};
    // The file, nothing there, or why it cannot be read.
    using Opening = std::variant<std::shared_ptr<const IndexFile>, Missing, QString>;

    static Opening open(const QString& path);
    ~IndexFile();

    // Which file a path names, and as what: another file put in its place
    // (a rename over it) or a change of it (a write, a cut, a new
    // modification time) makes another version.
    struct Version {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};
        timespec changed {};

        bool operator==(const Version& other) const;
    };
    // The version of the file at the path now; nothing when no regular file
    // is there (what is no file is no index) or it cannot be looked at.
    static std::optional<Version> versionAt(const QString& path);
    // Its version when it was opened.
    Version version() const { return versionOf(m_opened); }

    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Its size when it was opened.
    qsizetype size() const { return qsizetype(m_opened.st_size); }
    // Reads the bytes at the offset, all of them or false: the file no longer
    // holds them, or could not be read.
    bool read(qsizetype offset, qsizetype size, char* into) const;
    // Whether it still holds what it held when it was opened: nobody wrote it,
    // cut it short or grew it since. Its deletion or a rename over it, as the
    // index's own writes do, leaves its content as it was.
    bool isUnchanged() const;
    // Whether it was last written at least the rest time ago, so that no
    // program is likely still writing it: a file read while another writes
    // it in place is no index, and not to be set aside as broken.
    bool hasRested(std::chrono::nanoseconds restTime) const;

private:
    IndexFile(int descriptor, const struct stat& opened);
    static Version versionOf(const struct stat& status);

    const int m_descriptor;
    const struct stat m_opened;
};

} // namespace orvel
