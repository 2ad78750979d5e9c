#include "Platform/media/ffmpeg/UnfinishedMovieBoxes.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

constexpr qint64 kBoxHeaderSize = 8;
// A `moof` opens with its `mfhd`, which is always this long.
constexpr qint64 kFragmentHeaderSize = 16;
constexpr qint64 kSearchBlockSize = 1 << 20;

struct Box {
    qint64 offset = 0;
    qint64 size = 0; // as its header says, up to the end of the file
    QByteArray type;

    qint64 end() const { return offset + size; }
};

bool isBoxType(QByteArrayView type)
{
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
           });
}

// Where the file holds written bytes, for a file of the disk: a file made
// longer than what was written to it (truncate) has holes that read as
// zeros, and can be gigabytes long.
class WrittenBytes {
public:
    explicit WrittenBytes(QIODevice& file)
    {
        // A descriptor of its own, whose position the file's reads never see.
        if (const auto* onDisk = qobject_cast<const QFile*>(&file))
            m_descriptor = ::open(QFile::encodeName(onDisk->fileName()).constData(), O_RDONLY | O_CLOEXEC);
    }
    ~WrittenBytes()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    WrittenBytes(const WrittenBytes&) = delete;
    WrittenBytes& operator=(const WrittenBytes&) = delete;

    // The first written byte at or after the offset; none when only a hole
    // follows. The offset itself where the system cannot tell.
    std::optional<qint64> firstFrom(qint64 offset) const
    {
        if (m_descriptor < 0)
            return offset;
        const off_t found = ::lseek(m_descriptor, offset, SEEK_DATA);
        if (found < 0)
            return errno == ENXIO ? std::nullopt : std::optional<qint64>(offset);
        return qint64(found);
    }

private:
    int m_descriptor = -1;
};

// Reads the movie's top-level boxes from their headers, and finds the next
// fragment past damaged bytes.
class BoxReader {
public:
    BoxReader(QIODevice& file, const std::atomic<bool>* stop)
        : m_file(file), m_fileSize(file.size()), m_written(file), m_stop(stop)
    {
    }

    bool stopped() const { return m_stop && m_stop->load(); }

    qint64 fileSize() const { return m_fileSize; }

    // The box whose header starts at the offset; none when the bytes there
    // are no box header (or the file ends within it).
    std::optional<Box> boxAt(qint64 offset)
    {
        const QByteArray header = bytesAt(offset, 2 * kBoxHeaderSize);
        if (header.size() < kBoxHeaderSize || !isBoxType(QByteArrayView(header).sliced(4, 4)))
            return std::nullopt;
        qint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1) {
            if (header.size() < 2 * kBoxHeaderSize)
                return std::nullopt;
            size = qint64(qFromBigEndian<quint64>(header.constData() + kBoxHeaderSize));
        } else if (size == 0) {
            size = m_fileSize - offset;
        }
        if (size < kBoxHeaderSize)
            return std::nullopt;
        return Box{offset, size, header.mid(4, 4)};
    }

    // A fragment's `moof` at the offset, opening with its `mfhd`.
    std::optional<Box> fragmentAt(qint64 offset)
    {
        std::optional<Box> box = boxAt(offset);
        if (!box || box->type != "moof" || box->size < kBoxHeaderSize + kFragmentHeaderSize)
            return std::nullopt;
        const std::optional<Box> first = boxAt(offset + kBoxHeaderSize);
        if (!first || first->type != "mfhd" || first->size != kFragmentHeaderSize)
            return std::nullopt;
        return box;
    }

    // Whether what the file holds from the offset on is the end a writer
    // leaves: nothing, a box cut off within its header, or the fragments'
    // index of a finish.
    bool endsAt(qint64 offset)
    {
        if (offset + kBoxHeaderSize + kFragmentHeaderSize > m_fileSize)
            return true;
        const std::optional<Box> box = boxAt(offset);
        return box && (box->type == "mfra" || (box->type == "moof" && box->end() >= m_fileSize));
    }

    // The first fragment that starts after the offset. Holes hold none, and
    // are passed over unread.
    std::optional<Box> nextFragmentAfter(qint64 offset)
    {
        for (qint64 block = offset + 1; block + kBoxHeaderSize <= m_fileSize && !stopped(); block += kSearchBlockSize) {
            const std::optional<qint64> written = m_written.firstFrom(block);
            if (!written)
                return std::nullopt;
            // A box's size lies before its type.
            block = std::max(block, *written - kBoxHeaderSize);
            // Overlapping the next block by a box header, so that no mark is cut in two.
            const QByteArray bytes = bytesAt(block, kSearchBlockSize + 2 * kBoxHeaderSize);
            for (qsizetype found = bytes.indexOf("moof"); found >= 0 && found < kSearchBlockSize;
                 found = bytes.indexOf("moof", found + 1)) {
                const qint64 candidate = block + found - 4;
                if (candidate > offset) {
                    if (std::optional<Box> fragment = fragmentAt(candidate))
                        return fragment;
                }
            }
        }
        return std::nullopt;
    }

private:
    QByteArray bytesAt(qint64 offset, qint64 length)
    {
        if (offset < 0 || offset >= m_fileSize || !m_file.seek(offset))
            return {};
        return m_file.read(length);
    }

    QIODevice& m_file;
    const qint64 m_fileSize;
    const WrittenBytes m_written;
    const std::atomic<bool>* const m_stop;
};

} // namespace

UnfinishedMovieBoxes UnfinishedMovieBoxes::read(QIODevice& file, const std::atomic<bool>* stop)
{
    UnfinishedMovieBoxes boxes;
    BoxReader reader(file, stop);
    if (reader.fileSize() == 0)
        return boxes;
    boxes.content = Content::notAMovie;
    const std::optional<Box> fileType = reader.boxAt(0);
    if (!fileType || fileType->type != "ftyp")
        return boxes;

    // The header: every box up to the end of the `moov`.
    qint64 offset = 0;
    for (std::optional<Box> box = fileType; box; box = reader.boxAt(offset)) {
        offset = box->end();
        if (box->type == "moof" || box->type == "mdat")
            return boxes;
        if (box->type == "moov") {
            if (box->end() > reader.fileSize())
                break;
            boxes.readable.push_back({0, box->end()});
            break;
        }
    }
    if (boxes.readable.empty()) {
        // Cut off within the header is the start of a recording, unless
        // fragments follow: then the header was damaged, as one that says
        // it runs past the end of the file. Anything else there is no
        // header of ours.
        if (offset + kBoxHeaderSize > reader.fileSize() && !reader.nextFragmentAfter(0))
            boxes.content = Content::headerAlone;
        return boxes;
    }

    // The fragments: a `moof` and its `mdat` each, the last one perhaps cut
    // off. Past what looks like the writer's end, whole fragments are still
    // looked for: a damaged size can make a box seem to run to the end.
    bool damagedEnd = false;
    while (offset < reader.fileSize() && !reader.stopped()) {
        std::optional<Box> fragment = reader.fragmentAt(offset);
        if (!fragment) {
            const bool writersEnd = reader.endsAt(offset);
            fragment = reader.nextFragmentAfter(offset);
            // FFmpeg's reader ends at damage it meets after the last fragment
            // as at the end of the file: no copy is needed for it.
            if (!fragment) {
                damagedEnd = !writersEnd;
                break;
            }
            boxes.skipsDamage = true;
        }
        const std::optional<Box> data = reader.boxAt(fragment->end());
        if (!data || data->type != "mdat") {
            // Cut off before its data, or its data is gone: on to the next
            // one. A fragment that runs past the end of the file was cut off
            // as it was written, unless its size was damaged and whole
            // fragments follow.
            offset = fragment->end();
            if (offset >= reader.fileSize()) {
                const std::optional<Box> next = reader.nextFragmentAfter(fragment->offset);
                if (!next)
                    break;
                boxes.skipsDamage = true;
                offset = next->offset;
            }
            continue;
        }
        const qint64 end = std::min(data->end(), reader.fileSize());
        boxes.readable.push_back({fragment->offset, end - fragment->offset});
        offset = end;
    }
    if (boxes.readable.size() > 1)
        boxes.content = Content::fragments;
    else if (!damagedEnd)
        boxes.content = Content::headerAlone;
    return boxes;
}

Result<void, QString> UnfinishedMovieBoxes::writeReadable(QIODevice& file, const QString& path,
                                                          const std::atomic<bool>* stop) const
{
    using Written = Result<void, QString>;
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Written::failure(copy.errorString());
    for (const Span& span : readable) {
        if (!file.seek(span.offset)) {
            copy.remove();
            return Written::failure(file.errorString());
        }
        for (qint64 left = span.size; left > 0;) {
            if (stop && stop->load()) {
                copy.remove();
                return Written::failure(QStringLiteral("stopped"));
            }
            const QByteArray block = file.read(std::min(left, kSearchBlockSize));
            if (block.isEmpty() || copy.write(block) != block.size()) {
                const QString error = block.isEmpty() ? file.errorString() : copy.errorString();
                copy.remove();
                return Written::failure(error);
            }
            left -= block.size();
        }
    }
    if (!copy.flush()) {
        const QString error = copy.errorString();
        copy.remove();
        return Written::failure(error);
    }
    return Written::success();
}

} // namespace orvel
