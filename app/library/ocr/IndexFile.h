#pragma once

#include <QString>

#include <memory>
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
    // Whether it was last written long enough ago that no program is likely
    // still writing it: a file read while another writes it in place is no
    // index, and not to be set aside as broken.
    bool hasRested() const;

private:
    IndexFile(int descriptor, const struct stat& opened);

    const int m_descriptor;
    const struct stat m_opened;
};

} // namespace orvel
