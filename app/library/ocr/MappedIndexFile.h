#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace orvel {

// A file read through a read-only mapping of its pages, so that the texts of
// a large index stay in the file, in the system's page cache, instead of in
// the program's memory. The mapping keeps the file it opened: a replaced or
// deleted file still reads as it was. Pages read come into the program's
// memory until they are let go of, and read again from the file when needed.
class MappedIndexFile {
public:
    struct Missing {};
    // The file, nothing there, or why it cannot be read.
    using Opening = std::variant<std::shared_ptr<const MappedIndexFile>, Missing, QString>;

    static Opening open(const QString& path);
    ~MappedIndexFile();

    MappedIndexFile(const MappedIndexFile&) = delete;
    MappedIndexFile& operator=(const MappedIndexFile&) = delete;

    QByteArrayView bytes() const { return {m_data, m_size}; }
    // Whether the file still holds every byte mapped: someone else may have
    // cut it short in place, and reading past its end would end the program.
    bool isWhole() const;
    // Lets the pages read go from the program's memory; any thread, at any time.
    void letGoOfPages() const;

private:
    MappedIndexFile(int descriptor, const char* data, qsizetype size);

    const int m_descriptor;
    const char* const m_data;
    const qsizetype m_size;
};

} // namespace orvel
